// Property: a parsed session re-serialises and parses to the same windows and flag; no address it yields has a scheme
// outside http, https, ftp and file.
#include "FuzzInput.h"

#include "session/SessionFile.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<Session> session = ParseSession(bytes);
    // Bytes that are no session are an accepted outcome; the checks below need a parsed one to
    // dereference.
    if (!session)
        return 0;
    FuzzInput::check(session->addresses.size() <= SessionLimits::MaxWindows, "at most the window cap");
    for (const QString &address : session->addresses) {
        const QString scheme = QUrl(address).scheme();
        FuzzInput::check(scheme == QLatin1String("http") || scheme == QLatin1String("https")
                || scheme == QLatin1String("ftp") || scheme == QLatin1String("file"),
            "only allowed schemes", address);
        FuzzInput::check(
            address.size() <= SessionLimits::MaxAddressLength, "address within the cap", address.left(200));
    }
    const QByteArray written = SerialiseSession(*session);
    const std::optional<Session> again = ParseSession(written);
    // Must come before the comparison, which dereferences again.
    FuzzInput::check(again.has_value(), "written session parses", QString::fromUtf8(written.left(2000)));
    // Compares parsed sessions, not bytes, so input laid out differently from the written form
    // still passes. If the two lists in the message look equal, the difference lies outside the
    // addresses.
    FuzzInput::check(*again == *session, "same windows after writing",
        session->addresses.join(QLatin1Char('|')) + QStringLiteral(" != ") + again->addresses.join(QLatin1Char('|')));
    return 0;
}
