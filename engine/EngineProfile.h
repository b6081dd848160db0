#pragma once

#include "engine/EngineSession.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;

// Where the engine keeps what sites store: cookies, site storage and the disk
// cache. The persistent profile lives under the user's data folder (storage)
// and cache folder (cache) and outlasts the program; the private one is off
// the record and writes nothing. The browser itself keeps nothing of its own.
//
// Every page of the program lives in this one profile, with the settings a
// page may not change: local files cannot read other files or reach remote
// addresses, and scripts open windows only in answer to a click or key.
class EngineProfile final : public EngineSession {
    Q_OBJECT

public:
    enum class Kind { Persistent, Private };

    // storageFolder and cacheFolder: empty for the user's standard folders.
    explicit EngineProfile(Kind kind, const QString &storageFolder = {}, const QString &cacheFolder = {},
        QObject *parent = nullptr);
    ~EngineProfile() override;

    QWebEngineProfile *profile() const { return m_profile; }
    // Pages on Qt WebEngine, each with a QWebEnginePage of this profile.
    std::unique_ptr<HtmlEngine> newPage() override;
    // The damaged files are found by ProfileRepair.h.
    QStringList setAsideNotices() const override { return m_setAsideNotices; }
    void clearPrivateData() override;
    QString versionLine() const override;
    void startDownload(const QUrl &url) override;

    // The profile under which pages are kept when nothing else is asked for.
    static constexpr auto Name = "default";

private:
    QWebEnginePage *pageForDownloads();

    Kind m_kind;
    QStringList m_setAsideNotices;
    QWebEngineProfile *m_profile;
    // Starts downloads again whose own page has gone; it goes before the
    // profile it lives in.
    std::unique_ptr<QWebEnginePage> m_pageForDownloads;
};
