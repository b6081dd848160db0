// Property: no javascript: URL unless the text starts with "javascript:"; an absolute path is a file: URL of exactly that file.
#include "FuzzInput.h"

#include "engine/AddressToUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = FuzzInput::text(data, size);
    const QUrl url = AddressToUrl(typed);
    const QString text = typed.trimmed();
    if (url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
        FuzzInput::check(text.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive), "javascript: only when typed",
            typed + QStringLiteral(" -> ") + url.toString());
    if (text.startsWith(QLatin1Char('/'))) {
        FuzzInput::check(url.isValid() && url.isLocalFile(), "absolute path is a file", typed);
        // The system reads "//a" as "/a".
        QString file = text;
        while (file.startsWith(QLatin1String("//")))
            file.remove(0, 1);
        FuzzInput::check(url.toLocalFile() == file, "exactly that file",
            typed + QStringLiteral(" -> ") + url.toLocalFile());
    }
    if (text.isEmpty())
        FuzzInput::check(url == QUrl(QStringLiteral("about:blank")), "empty text is about:blank");
    return 0;
}
