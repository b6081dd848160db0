#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QUrl>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class EngineDownload;

// One download in the downloads window: the file's name, a bar with the bytes
// received of the total (a moving bar while the total is unknown), the speed
// and the time left, Pause or Resume and Cancel while it runs; Open (for a
// file that is safe to open, see IsSafeToOpen) and Show in folder once it has
// finished; the bytes received so far, the reason in words and Retry once it
// was cancelled or interrupted. Names come from web pages, so they are shown
// as plain text only.
class DownloadRow final : public QFrame {
    Q_OBJECT

public:
    using OpenUrl = std::function<bool(const QUrl &)>;

    // path: where the download is saved; openUrl hands the file or its folder
    // to the desktop.
    DownloadRow(EngineDownload *download, const QString &path, OpenUrl openUrl, QWidget *parent = nullptr);

    // Follows the engine's new object for the same download: the engine
    // makes one when it starts a failed download over, and Retry makes one
    // when it starts a stopped download again.
    void follow(EngineDownload *download);
    EngineDownload *download() const;
    QString path() const { return m_path; }
    // Whether the download is under way, paused included.
    bool running() const;

signals:
    // Retry was pressed: the owner starts the download again.
    void retryRequested();

private:
    void update();

    QPointer<EngineDownload> m_download;
    QString m_path;
    OpenUrl m_openUrl;
    // Speed and time left count from the last start or resume.
    QElapsedTimer m_clock;
    qint64 m_receivedAtStart = 0;
    // The engine reports no bytes once a download stopped; the row keeps
    // what it saw last.
    qint64 m_lastReceived = 0;
    qint64 m_lastTotal = -1;
    bool m_checkedSafeToOpen = false;
    bool m_safeToOpen = false;

    QLabel *m_name;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_pause;
    QPushButton *m_cancel;
    QPushButton *m_retry;
    QPushButton *m_open;
    QPushButton *m_showInFolder;
};
