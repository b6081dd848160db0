#include "app/HandOverMessage.h"

#include "engine/OwnPages.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace HandOverMessage {

QByteArray encode(const QStringList &addresses)
{
    QByteArray message
        = QJsonDocument(QJsonArray::fromStringList(addresses.mid(0, MaxAddresses))).toJson(QJsonDocument::Compact);
    message.append('\n');
    return message;
}

QString leftOutNotice(qsizetype addressCount)
{
    if (addressCount <= MaxAddresses)
        return {};
    return QStringLiteral("vantreel: only the first %1 addresses are opened; %2 more were not")
        .arg(MaxAddresses)
        .arg(addressCount - MaxAddresses);
}

std::optional<QStringList> decode(const QByteArray &line)
{
    const QJsonDocument message = QJsonDocument::fromJson(line);
    if (!message.isArray())
        return std::nullopt;
    QStringList addresses;
    for (const QJsonValue &address : message.array()) {
        if (addresses.size() == MaxAddresses)
            break;
        // Only the browser opens its own pages, never a message from outside.
        if (address.isString() && !OwnPages::isOwnPageAddress(address.toString()))
            addresses << address.toString();
    }
    return addresses;
}

} // namespace HandOverMessage
