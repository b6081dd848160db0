#pragma once

#include "engine/EngineDownload.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class HtmlEngine;

// One run of a web engine: where it keeps what sites store (cookies, site
// storage, the cache), and the pages it makes for the windows. Every page of
// the program lives in one session: a persistent one keeps what sites store
// across runs, a private one is off the record and writes nothing.
//
// Each engine brings one; the program chooses the engine at start and sees
// only this and HtmlEngine afterwards.
class EngineSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~EngineSession() override = default;

    // A new page for a window; it lives in this session and must go before it.
    virtual std::unique_ptr<HtmlEngine> newPage() = 0;

    // What the person should be told about damaged files of the session that
    // were set aside before the engine opened them: one sentence each, none
    // when all was well.
    virtual QStringList setAsideNotices() const { return {}; }

    // Forgets cookies, the cache and all site data, on the engine's own time
    // after this returns.
    virtual void clearPrivateData() = 0;

    // The engine as it reports itself, e.g. "Web engine: Qt WebEngine 6.4.2
    // (Chromium 102.0.5005.177)", for the About box: the engine is the part
    // of the browser that meets the web, so the person should be able to
    // see which it is and how old.
    virtual QString versionLine() const = 0;

    // Downloads url anew, as a new download that comes through
    // downloadRequested like any other: for one a past run left unfinished,
    // whose engine object went with that run. An engine without downloads
    // does nothing.
    virtual void startDownload(const QUrl &url) { Q_UNUSED(url) }

Q_SIGNALS:
    // A download a page asked for, or one started again: connect directly,
    // the engine takes the answer when the signal returns. The session owns it.
    void downloadRequested(EngineDownload *download);
};
