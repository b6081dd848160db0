#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QStyle>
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
// was cancelled or interrupted; a paused or failed row carries an icon beside
// its words. Names come from web pages, so they are shown as plain text only.
//
// The row reads as one item to a screen reader: a panel named after the
// file, its state and how much is in ("slow.bin, Paused, 26%"), whose bar
// and buttons each name the file too ("Pause slow.bin"). It shows the name
// the file has on disk, which the engine may change from the one it was
// given.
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
    // Saves to path from now on (Retry into another folder, or the engine's
    // own choice of name).
    void setPath(const QString &path);
    // Whether the download is under way, paused included.
    bool running() const;
    // What the row last saw, kept once the engine stops reporting bytes.
    qint64 lastReceived() const { return m_lastReceived; }
    qint64 lastTotal() const { return m_lastTotal; }

    // A row without a download: one a past run left unfinished, with its
    // bytes then. Retry starts it again; Cancel gives it up.
    void showKeptFromLastRun(qint64 received, qint64 total);

    // The buttons in the order they stand, for the window's keys.
    QList<QWidget *> focusOrder() const;

signals:
    // Retry was pressed: the owner starts the download again.
    void retryRequested();
    // Cancel was pressed on a row kept from a past run: the owner lets its
    // partial file go.
    void discardRequested();
    // The engine saves the file under another name (see setPath()).
    void pathChanged(const QString &path);

private:
    enum class LastRun { None, Kept, Discarded };

    void update();
    void followEngineName();
    void setState(const QString &state, qint64 received, qint64 total, QStyle::StandardPixmap icon);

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
    LastRun m_lastRun = LastRun::None;
    QStyle::StandardPixmap m_shownIcon = QStyle::SP_CustomBase;

    QLabel *m_icon;
    QLabel *m_name;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_pause;
    QPushButton *m_cancel;
    QPushButton *m_retry;
    QPushButton *m_open;
    QPushButton *m_showInFolder;
};
