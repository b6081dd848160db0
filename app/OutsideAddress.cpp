#include "app/OutsideAddress.h"

#include "common/DisplayText.h"
#include "engine/AddressToUrl.h"

#include <QUrl>

namespace OutsideAddress {

namespace {

// Enough of a refused address to recognise it by, on one line of a terminal.
constexpr qsizetype ShownLength = 200;

} // namespace

bool mayOpen(const QString &address)
{
    const QUrl url = AddressToUrl(address);
    // The window answers text that names no address with an error of its own
    // and loads nothing.
    if (!url.isValid())
        return true;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"))
        return true;
    // Empty text reads as the blank page; no other page under about: (some
    // show the engine's internals).
    return scheme == QLatin1String("about") && url.path().compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0;
}

QString refusedNotice(const QString &address)
{
    return QStringLiteral("vantreel: not opened, as only web addresses and files are: %1")
        .arg(DisplayText::shortened(DisplayText::address(address), ShownLength));
}

} // namespace OutsideAddress
