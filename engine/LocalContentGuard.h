#pragma once

#include <QWebEngineUrlRequestInterceptor>

// What a page opened from a local file may load: its own pictures, styles,
// scripts, fonts and media from local files, as a saved page needs. It may
// not read other local files as data (fetch, XMLHttpRequest, frames, objects)
// nor reach any remote address, WebSocket included, by any request.
class LocalContentGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The rule itself, for a request of type made by a page at pageAddress.
    static bool allows(const QUrl &pageAddress, const QUrl &requested, QWebEngineUrlRequestInfo::ResourceType type);
};
