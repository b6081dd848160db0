#include "app/HandOverMessage.h"

#include "app/OutsideAddress.h"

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

std::optional<QStringList> decode(const QByteArray &line, QStringList *refused)
{
    const QJsonDocument message = QJsonDocument::fromJson(line);
    if (!message.isArray())
        return std::nullopt;
    QStringList addresses;
    // A sender of ours sends no more: past them, even refused addresses are
    // not worth a line each.
    qsizetype judged = 0;
    for (const QJsonValue &entry : message.array()) {
        if (judged == MaxAddresses)
            break;
        if (!entry.isString())
            continue;
        ++judged;
        // The sender judged them by the same rule, but anyone who can reach
        // the socket can send a line.
        if (const QString address = entry.toString(); OutsideAddress::mayOpen(address))
            addresses << address;
        else if (refused)
            *refused << address;
    }
    return addresses;
}

} // namespace HandOverMessage
