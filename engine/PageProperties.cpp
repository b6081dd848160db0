#include "engine/PageProperties.h"

#include <QVariantMap>

bool PageProperties::encrypted() const
{
    const QString scheme = address.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("wss");
}

QString PageProperties::collectScript()
{
    // The size is the document's body as the engine received it, after any
    // transfer compression is undone (the navigation entry's decodedBodySize).
    // Documents that did not come over the network (local files, about:blank)
    // have no such measure; for them it is the UTF-8 length of the document
    // as it now stands.
    return QStringLiteral(R"((function () {
    const navigation = performance.getEntriesByType('navigation')[0];
    const received = navigation ? navigation.decodedBodySize : 0;
    const root = document.documentElement;
    const size = received > 0 ? received : new TextEncoder().encode(root ? root.outerHTML : '').length;
    const modified = new Date(document.lastModified);
    return {
        title: document.title,
        address: location.href,
        type: document.contentType,
        size: size,
        lastModified: isNaN(modified) ? '' : modified.toISOString(),
        links: document.links.length,
        images: document.images.length
    };
})())");
}

std::optional<PageProperties> PageProperties::fromScriptResult(const QVariant &result)
{
    if (result.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = result.toMap();
    PageProperties properties;
    properties.title = map.value(QStringLiteral("title")).toString();
    properties.address = QUrl(map.value(QStringLiteral("address")).toString());
    properties.type = map.value(QStringLiteral("type")).toString();
    bool sizeRead = false;
    properties.size = map.value(QStringLiteral("size")).toLongLong(&sizeRead);
    if (!sizeRead)
        properties.size = -1;
    properties.lastModified
        = QDateTime::fromString(map.value(QStringLiteral("lastModified")).toString(), Qt::ISODateWithMs);
    properties.links = map.value(QStringLiteral("links")).toInt();
    properties.images = map.value(QStringLiteral("images")).toInt();
    return properties;
}
