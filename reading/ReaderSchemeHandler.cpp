/*
 * Serves generated reader pages from memory under a URL scheme of their own. add() stores a page
 * under a random id and returns its address; the engine then calls requestStarted(), which looks
 * the id up again.
 */
#include "reading/ReaderSchemeHandler.h"

#include "reading/ReaderView.h"

#include <QBuffer>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

ReaderSchemeHandler::ReaderSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{ }

ReaderSchemeHandler &ReaderSchemeHandler::For(QWebEngineProfile &profile)
{
    const QByteArray scheme(ReaderView::Scheme);
    if (auto *installed = qobject_cast<ReaderSchemeHandler *>(
            const_cast<QWebEngineUrlSchemeHandler *>(profile.urlSchemeHandler(scheme))))
        return *installed;
    // The profile is the parent, so the handler lives as long as the profile and later calls find
    // it again.
    auto *handler = new ReaderSchemeHandler(&profile);
    profile.installUrlSchemeHandler(scheme, handler);
    return *handler;
}

QUrl ReaderSchemeHandler::add(const QString &html)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_pages.insert(id, html.toUtf8());
    m_order << id;
    // The oldest page goes first; its address then answers UrlNotFound, on a reload too.
    while (m_order.size() > Kept)
        m_pages.remove(m_order.takeFirst());
    return QUrl(QStringLiteral("%1:%2").arg(QLatin1String(ReaderView::Scheme), id));
}

void ReaderSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A web page may not open the reader's pages (a link, a frame, a fetch).
    const QUrl initiator = job->initiator();
    if (!initiator.isEmpty() && initiator.scheme() != QLatin1String(ReaderView::Scheme)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The address has no slashes after the colon, so its path is exactly the id.
    const auto page = m_pages.constFind(job->requestUrl().path());
    if (page == m_pages.cend()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Owned by the job, so it lasts while the engine reads from it.
    auto *body = new QBuffer(job);
    body->setData(*page);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}
