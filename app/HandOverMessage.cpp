#include "app/HandOverMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace HandOverMessage {

QByteArray encode(const QStringList &addresses)
{
    QByteArray message = QJsonDocument(QJsonArray::fromStringList(addresses)).toJson(QJsonDocument::Compact);
    message.append('\n');
    return message;
}

std::optional<QStringList> decode(const QByteArray &line)
{
    const QJsonDocument message = QJsonDocument::fromJson(line);
    if (!message.isArray())
        return std::nullopt;
    QStringList addresses;
    for (const QJsonValue &address : message.array())
        if (address.isString())
            addresses << address.toString();
    return addresses;
}

} // namespace HandOverMessage
