/*
 * Keeps generated HTML in memory and serves it through a profile's scheme handler: add() stores a
 * page and returns its address, and requestStarted() finds the page again by the path of that
 * address. m_pages and m_order hold the same ids and must change together.
 */
#include "engine/OwnPageHandler.h"

#include "engine/OwnPages.h"

#include <QBuffer>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

OwnPageHandler::OwnPageHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{ }

OwnPageHandler &OwnPageHandler::For(QWebEngineProfile &profile)
{
    const QByteArray scheme(OwnPages::Scheme);
    if (auto *installed = qobject_cast<OwnPageHandler *>(
            const_cast<QWebEngineUrlSchemeHandler *>(profile.urlSchemeHandler(scheme))))
        return *installed;
    // The profile does not take ownership on installing, so being its child is what frees the
    // handler.
    auto *handler = new OwnPageHandler(&profile);
    profile.installUrlSchemeHandler(scheme, handler);
    return *handler;
}

QUrl OwnPageHandler::add(const QString &html)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_pages.insert(id, html.toUtf8());
    m_order << id;
    // With 32 kept, a 33rd page drops the oldest, whose address then fails with UrlNotFound.
    while (m_order.size() > Kept)
        m_pages.remove(m_order.takeFirst());
    return QUrl(QStringLiteral("%1:%2").arg(QLatin1String(OwnPages::Scheme), id));
}

void OwnPageHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A web page may not open the reader's pages (a link, a frame, a fetch).
    const QUrl initiator = job->initiator();
    if (!initiator.isEmpty() && initiator.scheme() != QLatin1String(OwnPages::Scheme)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const auto page = m_pages.constFind(job->requestUrl().path());
    if (page == m_pages.cend()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job is the buffer's parent, so the buffer lasts as long as the reply needs it.
    auto *body = new QBuffer(job);
    body->setData(*page);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}
