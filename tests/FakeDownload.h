/*
 * Stands in for an engine's download: requests are counted or stored, and changes are signalled at
 * once, inside the call. accept(), cancel() and resume() change the state through become(), which
 * a test also calls directly to play completion or interruption, so listeners get the same signal
 * either way. Nothing is transferred or written; the byte counts are whatever receive() was last
 * given.
 */
#pragma once

#include "engine/EngineDownload.h"
#include "engine/HtmlEngine.h"

#include <QPointer>

#include <utility>

// A download the test plays the engine for: it records what it is asked and
// changes as the engine would (accept starts it, cancel ends it); progress,
// interruptions and the engine giving up come from the test.
class FakeDownload final : public EngineDownload {
    Q_OBJECT

public:
    // profile: downloads of the same number are one only within a profile.
    explicit FakeDownload(const QUrl &url, quint32 id = 1, HtmlEngine *engine = nullptr, int profile = 0)
        : m_url(url)
        , m_id(id)
        , m_engine(engine)
        , m_profile(profile)
        , m_fileName(url.fileName())
    {
    }

    quint32 id() const override { return m_id; }
    bool sharesProfileWith(const EngineDownload &other) const override
    {
        // A download of another class fails the cast and counts as belonging to another profile.
        const auto *fake = qobject_cast<const FakeDownload *>(&other);
        return fake && fake->m_profile == m_profile;
    }
    QUrl url() const override { return m_url; }
    // Stays the URL's own file name even after setDownloadFileName() changes the name to save
    // under.
    QString suggestedFileName() const override { return m_url.fileName(); }
    QString mimeType() const override { return QStringLiteral("application/octet-stream"); }
    QString downloadFolder() const override { return m_folder; }
    QString downloadFileName() const override { return m_fileName; }
    void setDownloadFolder(const QString &folder) override { m_folder = folder; }
    void setDownloadFileName(const QString &fileName) override { m_fileName = fileName; }
    bool isPageSave() const override { return false; }
    HtmlEngine *engine() const override { return m_engine; }

    DownloadState state() const override { return m_state; }
    DownloadInterruption interruption() const override { return m_interruption; }
    qint64 receivedBytes() const override { return m_received; }
    qint64 totalBytes() const override { return m_total; }
    bool isPaused() const override { return m_paused; }
    bool isFinished() const override { return m_finished; }

    void accept() override
    {
        ++accepted;
        become(DownloadState::InProgress);
    }
    void cancel() override
    {
        ++cancelled;
        become(DownloadState::Cancelled, DownloadInterruption::UserCanceled, true);
    }
    void pause() override
    {
        // Only the paused mark changes; the state stays as it was. The signal goes out even if the
        // download was paused already, unlike in resume().
        m_paused = true;
        emit pausedChanged();
    }
    void resume() override
    {
        ++resumed;
        // The mark is cleared before the signal, so a slot that asks isPaused() gets false.
        if (std::exchange(m_paused, false))
            emit pausedChanged();
        // The defaults of become() also clear the interruption reason and the finished mark.
        if (canResume())
            become(DownloadState::InProgress);
    }
    void startAgain() override { ++startedAgain; }

    // The engine's side.
    void become(DownloadState state, DownloadInterruption why = DownloadInterruption::None, bool finished = false)
    {
        // All three fields are set before the signal, so a slot never reads a new state with an
        // old reason.
        m_state = state;
        m_interruption = why;
        // Completed and Cancelled finish the download whatever is passed. For other states the
        // caller decides, so a test can play an interruption that is final or one that is not.
        m_finished = finished || state == DownloadState::Completed || state == DownloadState::Cancelled;
        emit stateChanged();
    }
    void receive(qint64 received, qint64 total)
    {
        m_received = received;
        m_total = total;
        emit progressChanged();
    }

    // Where the manager told it to go.
    QString path() const { return m_folder + QLatin1Char('/') + m_fileName; }

    int accepted = 0;
    int cancelled = 0;
    int resumed = 0;
    int startedAgain = 0;

private:
    QUrl m_url;
    quint32 m_id;
    // Becomes null when the engine is destroyed, so engine() does not return a dangling pointer.
    QPointer<HtmlEngine> m_engine;
    int m_profile;
    QString m_folder;
    QString m_fileName;
    DownloadState m_state = DownloadState::Requested;
    DownloadInterruption m_interruption = DownloadInterruption::None;
    qint64 m_received = 0;
    qint64 m_total = -1;
    bool m_paused = false;
    bool m_finished = false;
};
