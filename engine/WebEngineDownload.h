#pragma once

#include "engine/EngineDownload.h"

#include <QPointer>

#include <functional>

class QWebEngineDownloadRequest;
class QWebEnginePage;

// EngineDownload over Qt WebEngine's download request. It is the request's
// child and goes with it; the requests are the engine profile's, so all go
// with the profile.
//
// startAgain() asks the page that raised the request, as Qt WebEngine starts
// downloads only from a page; once that page has gone, the page that
// pageForDownloads gives (one the profile keeps for the purpose).
class WebEngineDownload final : public EngineDownload {
    Q_OBJECT

public:
    using PageForDownloads = std::function<QWebEnginePage *()>;

    // Call while the request is new: its page is read here, once, because
    // the request does not notice the page going.
    WebEngineDownload(QWebEngineDownloadRequest *request, PageForDownloads pageForDownloads);

    quint32 id() const override;
    bool sharesProfileWith(const EngineDownload &other) const override;
    QUrl url() const override;
    QString suggestedFileName() const override;
    QString mimeType() const override;
    QString downloadFolder() const override;
    QString downloadFileName() const override;
    void setDownloadFolder(const QString &folder) override;
    void setDownloadFileName(const QString &fileName) override;
    bool isPageSave() const override;
    HtmlEngine *engine() const override;

    DownloadState state() const override;
    DownloadInterruption interruption() const override;
    qint64 receivedBytes() const override;
    qint64 totalBytes() const override;
    bool isPaused() const override;
    bool isFinished() const override;

    void accept() override;
    void cancel() override;
    void pause() override;
    void resume() override;
    void startAgain() override;

    QWebEngineDownloadRequest *request() const { return m_request; }

private:
    QWebEngineDownloadRequest *m_request;
    QPointer<QWebEnginePage> m_page;
    PageForDownloads m_pageForDownloads;
};
