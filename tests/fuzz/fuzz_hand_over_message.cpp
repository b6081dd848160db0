// Property: the addresses a received line decodes to encode as one line that decodes to the same addresses.
#include "FuzzInput.h"

#include "app/HandOverMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QStringList> addresses = HandOverMessage::decode(line);
    if (!addresses)
        return 0;
    const QByteArray encoded = HandOverMessage::encode(*addresses);
    // The receiver reads up to the first newline: the message must be one line.
    FuzzInput::check(encoded.endsWith('\n') && encoded.count('\n') == 1, "one line", QString::fromUtf8(encoded));
    const std::optional<QStringList> again = HandOverMessage::decode(encoded);
    FuzzInput::check(again.has_value(), "re-encoded message decodes", QString::fromUtf8(encoded));
    FuzzInput::check(*again == *addresses, "same addresses after re-encoding",
        addresses->join(QLatin1Char('|')) + QStringLiteral(" != ") + again->join(QLatin1Char('|')));
    return 0;
}
