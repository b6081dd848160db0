#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class DownloadRow;
class DownloadsWindow;
class QWebEngineDownloadRequest;
class QWidget;

// Answers the engine's downloads: asks the person where to save each one,
// proposing the server's file name in the download folder; Cancel cancels
// it. An accepted download gets a row in the program's one downloads window.
// A cancelled or failed download leaves no partial file behind, and a file
// that was there before is only ever replaced when the person confirmed it.
class DownloadManager final : public QObject {
    Q_OBJECT

public:
    // Returns the chosen path, or an empty string for Cancel.
    using AskForPath = std::function<QString(QWidget *parent, const QString &proposedPath)>;
    // Hands a file or folder to the desktop.
    using OpenUrl = std::function<bool(const QUrl &)>;

    // Empty functions stand for the desktop's: the save dialog and QDesktopServices::openUrl.
    explicit DownloadManager(AskForPath askForPath = {}, OpenUrl openUrl = {}, QObject *parent = nullptr);
    ~DownloadManager() override;

    // Call from a direct connection to QWebEngineProfile::downloadRequested:
    // the engine takes its answer when the signal returns. window is the one
    // whose page asked (the dialog's parent), or null.
    void offer(QWebEngineDownloadRequest *download, QWidget *window);

    // Whether a download is still under way, for a question before the program ends.
    bool hasRunningDownloads() const;

    // Null until the first download was accepted.
    DownloadsWindow *downloadsWindow() const { return m_window.get(); }

    static QString proposedPath(const QWebEngineDownloadRequest &download);
    static QString askWithSaveDialog(QWidget *parent, const QString &proposedPath);

private:
    struct Transfer;

    Transfer *restarted(const QWebEngineDownloadRequest &download) const;
    void watch(Transfer &transfer, QWebEngineDownloadRequest *download);
    void show(Transfer &transfer);
    void removePartialFile(const Transfer &transfer) const;

    AskForPath m_askForPath;
    OpenUrl m_openUrl;
    std::unique_ptr<DownloadsWindow> m_window;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
};
