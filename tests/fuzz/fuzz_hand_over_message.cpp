// Property: a received line yields at most 100 addresses, all of which open from outside, and they encode as one line that decodes to the same addresses.
#include "FuzzInput.h"

#include "app/HandOverMessage.h"
#include "app/OutsideAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList refused;
    const std::optional<QStringList> addresses = HandOverMessage::decode(line, &refused);
    if (!addresses)
        return 0;
    FuzzInput::check(addresses->size() + refused.size() <= HandOverMessage::MaxAddresses, "at most the first 100 judged");
    for (const QString &address : *addresses)
        FuzzInput::check(OutsideAddress::mayOpen(address), "only addresses that open from outside", address);
    const QByteArray encoded = HandOverMessage::encode(*addresses);
    // The receiver reads up to the first newline: the message must be one line.
    FuzzInput::check(encoded.endsWith('\n') && encoded.count('\n') == 1, "one line", QString::fromUtf8(encoded));
    const std::optional<QStringList> again = HandOverMessage::decode(encoded);
    FuzzInput::check(again.has_value(), "re-encoded message decodes", QString::fromUtf8(encoded));
    FuzzInput::check(*again == *addresses, "same addresses after re-encoding",
        addresses->join(QLatin1Char('|')) + QStringLiteral(" != ") + again->join(QLatin1Char('|')));
    return 0;
}
