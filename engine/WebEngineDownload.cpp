/*
 * Presents one Qt WebEngine download request through the EngineDownload interface. Getters read
 * the request at the moment of the call and setters write straight to it, so no progress or state
 * is copied here that could go stale. The request's change signals are passed on as the base
 * class's own, and listeners then read the new values back through the getters. The page is the
 * exception: it is kept from construction, for engine() and startAgain().
 */
#include "engine/WebEngineDownload.h"

#include "engine/EnginePage.h"

#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>

// The request is also the QObject parent, so m_request needs no null check while this object
// lives. m_page can go sooner; its QPointer then turns null.
WebEngineDownload::WebEngineDownload(QWebEngineDownloadRequest *request, PageForDownloads pageForDownloads)
    : EngineDownload(request)
    , m_request(request)
    , m_page(request->page())
    , m_pageForDownloads(std::move(pageForDownloads))
{
    // Three request signals feed stateChanged, which carries no value. One event may raise it more
    // than once, so a listener must read state() afresh and bear repeats.
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &EngineDownload::stateChanged);
    connect(request, &QWebEngineDownloadRequest::interruptReasonChanged, this, &EngineDownload::stateChanged);
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, &EngineDownload::stateChanged);
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, &EngineDownload::progressChanged);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &EngineDownload::progressChanged);
    connect(request, &QWebEngineDownloadRequest::isPausedChanged, this, &EngineDownload::pausedChanged);
    connect(request, &QWebEngineDownloadRequest::downloadDirectoryChanged, this, &EngineDownload::fileNameChanged);
    connect(request, &QWebEngineDownloadRequest::downloadFileNameChanged, this, &EngineDownload::fileNameChanged);
}

quint32 WebEngineDownload::id() const
{
    return m_request->id();
}

bool WebEngineDownload::sharesProfileWith(const EngineDownload &other) const
{
    // A request's parent is the profile that raised it.
    const auto *theirs = qobject_cast<const WebEngineDownload *>(&other);
    // The cast gives null for a download of another engine, which therefore shares no profile with
    // this one.
    return theirs && theirs->m_request->parent() == m_request->parent();
}

QUrl WebEngineDownload::url() const
{
    return m_request->url();
}

QString WebEngineDownload::suggestedFileName() const
{
    return m_request->suggestedFileName();
}

QString WebEngineDownload::mimeType() const
{
    return m_request->mimeType();
}

QString WebEngineDownload::downloadFolder() const
{
    return m_request->downloadDirectory();
}

QString WebEngineDownload::downloadFileName() const
{
    return m_request->downloadFileName();
}

// Qt WebEngine takes the folder and the file name only until the request is accepted, so both
// setters belong before accept().
void WebEngineDownload::setDownloadFolder(const QString &folder)
{
    m_request->setDownloadDirectory(folder);
}

void WebEngineDownload::setDownloadFileName(const QString &fileName)
{
    m_request->setDownloadFileName(fileName);
}

bool WebEngineDownload::isPageSave() const
{
    return m_request->isSavePageDownload();
}

HtmlEngine *WebEngineDownload::engine() const
{
    // Null both when the page has been destroyed and when it is not an EnginePage, so callers must
    // allow for a download without an engine.
    auto *page = qobject_cast<EnginePage *>(m_page.data());
    return page ? page->engine() : nullptr;
}

DownloadState WebEngineDownload::state() const
{
    switch (m_request->state()) {
    case QWebEngineDownloadRequest::DownloadRequested: return DownloadState::Requested;
    case QWebEngineDownloadRequest::DownloadInProgress: return DownloadState::InProgress;
    case QWebEngineDownloadRequest::DownloadCompleted: return DownloadState::Completed;
    case QWebEngineDownloadRequest::DownloadCancelled: return DownloadState::Cancelled;
    case QWebEngineDownloadRequest::DownloadInterrupted: return DownloadState::Interrupted;
    }
    // Reached only with a state the switch does not list, which then counts as interrupted.
    return DownloadState::Interrupted;
}

// The cast is unchecked: DownloadInterruption has to keep Chromium's numbering, and a number it
// does not name still comes through as it is.
DownloadInterruption WebEngineDownload::interruption() const
{
    // Qt passes Chromium's number on, including the reasons it leaves out of its own list.
    return static_cast<DownloadInterruption>(m_request->interruptReason());
}

qint64 WebEngineDownload::receivedBytes() const
{
    return m_request->receivedBytes();
}

qint64 WebEngineDownload::totalBytes() const
{
    return m_request->totalBytes();
}

bool WebEngineDownload::isPaused() const
{
    return m_request->isPaused();
}

bool WebEngineDownload::isFinished() const
{
    return m_request->isFinished();
}

void WebEngineDownload::accept()
{
    m_request->accept();
}

void WebEngineDownload::cancel()
{
    m_request->cancel();
}

void WebEngineDownload::pause()
{
    m_request->pause();
}

void WebEngineDownload::resume()
{
    m_request->resume();
}

void WebEngineDownload::startAgain()
{
    QWebEnginePage *page = m_page;
    if (!page && m_pageForDownloads)
        page = m_pageForDownloads();
    // This raises a new request for the same address and leaves this one as it was. The file name
    // goes along but the folder does not. With no page to ask, nothing happens.
    if (page)
        page->download(m_request->url(), m_request->downloadFileName());
}
