#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QUrl>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

// One download in the downloads window: the file's name, a bar with the bytes
// received of the total (a moving bar while the total is unknown), the speed
// and Cancel while it runs; Open and Show in folder once it has finished; the
// reason in words when it was interrupted. Names come from web pages, so they
// are shown as plain text only.
class DownloadRow final : public QFrame {
    Q_OBJECT

public:
    using OpenUrl = std::function<bool(const QUrl &)>;

    // path: where the download is saved; openUrl hands the file or its folder
    // to the desktop.
    DownloadRow(QWebEngineDownloadRequest *download, const QString &path, OpenUrl openUrl, QWidget *parent = nullptr);

    // Follows the engine's new request object for the same download: the
    // engine makes one when it starts a failed download over.
    void follow(QWebEngineDownloadRequest *download);
    QWebEngineDownloadRequest *download() const;
    QString path() const { return m_path; }

private:
    void update();

    QPointer<QWebEngineDownloadRequest> m_download;
    QString m_path;
    OpenUrl m_openUrl;
    QElapsedTimer m_clock;

    QLabel *m_name;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_open;
    QPushButton *m_showInFolder;
};
