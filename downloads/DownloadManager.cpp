#include "downloads/DownloadManager.h"

#include "downloads/DownloadRow.h"
#include "downloads/DownloadsWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>

#include <algorithm>

namespace {
namespace Text {
const auto SaveAs = QStringLiteral("Save As");
} // namespace Text

// The engine writes a download under the chosen name plus this suffix and
// renames it to the chosen name once the last byte is in, replacing a file of
// that name. When a partial file of that name is already there it picks
// another name for its own.
const auto PartialSuffix = QStringLiteral(".download");

bool Running(const QWebEngineDownloadRequest *download)
{
    return download && download->state() == QWebEngineDownloadRequest::DownloadInProgress;
}
} // namespace

struct DownloadManager::Transfer {
    // The engine numbers downloads per profile, and a request's parent is its profile.
    const QObject *profile = nullptr;
    quint32 id = 0;
    QString path;
    // A partial file of this name that was there before is someone else's.
    bool partialFileExisted = false;
    QPointer<QWebEngineDownloadRequest> download;
    QPointer<DownloadRow> row;
};

DownloadManager::DownloadManager(AskForPath askForPath, OpenUrl openUrl, QObject *parent)
    : QObject(parent)
    , m_askForPath(askForPath ? std::move(askForPath) : &DownloadManager::askWithSaveDialog)
    , m_openUrl(openUrl ? std::move(openUrl) : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{ }

DownloadManager::~DownloadManager() = default;

QString DownloadManager::proposedPath(const QWebEngineDownloadRequest &download)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
        .filePath(download.downloadFileName());
}

QString DownloadManager::askWithSaveDialog(QWidget *parent, const QString &proposedPath)
{
    // The dialog itself asks before an existing file is replaced.
    return QFileDialog::getSaveFileName(parent, Text::SaveAs, proposedPath);
}

void DownloadManager::offer(QWebEngineDownloadRequest *download, QWidget *window)
{
    if (!download)
        return;

    // The engine raises the request again, as a new object, when it starts a
    // failed download over; the person already chose where it goes.
    if (Transfer *transfer = restarted(*download)) {
        const QFileInfo target(transfer->path);
        download->setDownloadFileName(target.fileName());
        download->setDownloadDirectory(target.absolutePath());
        download->accept();
        watch(*transfer, download);
        if (transfer->row)
            transfer->row->follow(download);
        return;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->profile = download->parent();
    transfer->id = download->id();

    if (download->state() != QWebEngineDownloadRequest::DownloadRequested) {
        // A page save the program started itself: its path is already set.
        transfer->path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        transfer->partialFileExisted = true;
    } else {
        const QPointer<QWebEngineDownloadRequest> asked(download);
        const QPointer<DownloadManager> alive(this);
        const QString chosen = m_askForPath(window, proposedPath(*download));
        if (!alive || !asked)
            return;
        if (chosen.isEmpty()) {
            download->cancel();
            return;
        }
        const QFileInfo target(chosen);
        transfer->path = target.absoluteFilePath();
        transfer->partialFileExisted = QFileInfo::exists(transfer->path + PartialSuffix);
        // The name first: set alone, the folder would make the engine number
        // the name away from an existing file the person chose to replace.
        download->setDownloadFileName(target.fileName());
        download->setDownloadDirectory(target.absolutePath());
        download->accept();
    }

    watch(*transfer, download);
    show(*transfer);
    m_transfers.push_back(std::move(transfer));
}

bool DownloadManager::hasRunningDownloads() const
{
    return std::any_of(m_transfers.cbegin(), m_transfers.cend(),
        [](const std::unique_ptr<Transfer> &transfer) { return Running(transfer->download); });
}

DownloadManager::Transfer *DownloadManager::restarted(const QWebEngineDownloadRequest &download) const
{
    if (download.state() != QWebEngineDownloadRequest::DownloadRequested)
        return nullptr;
    for (const auto &transfer : m_transfers) {
        // The engine no longer reports to the object it replaced, so that one still reads as running.
        if (transfer->profile == download.parent() && transfer->id == download.id() && transfer->download
            && transfer->download != &download && Running(transfer->download))
            return transfer.get();
    }
    return nullptr;
}

void DownloadManager::watch(Transfer &transfer, QWebEngineDownloadRequest *download)
{
    if (transfer.download)
        disconnect(transfer.download, nullptr, this, nullptr);
    transfer.download = download;
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
        [this, &transfer](QWebEngineDownloadRequest::DownloadState state) {
            if (state == QWebEngineDownloadRequest::DownloadCancelled
                || state == QWebEngineDownloadRequest::DownloadInterrupted)
                removePartialFile(transfer);
        });
}

void DownloadManager::show(Transfer &transfer)
{
    if (!m_window)
        m_window = std::make_unique<DownloadsWindow>();
    auto *row = new DownloadRow(transfer.download, transfer.path, m_openUrl);
    transfer.row = row;
    m_window->add(row);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void DownloadManager::removePartialFile(const Transfer &transfer) const
{
    // The engine removes its partial file itself soon after a download
    // stops; this catches one it keeps, for example to resume later, which
    // this program never does.
    if (transfer.partialFileExisted)
        return;
    for (const auto &other : m_transfers) {
        if (other.get() != &transfer && other->path == transfer.path && Running(other->download))
            return;
    }
    QFile::remove(transfer.path + PartialSuffix);
}
