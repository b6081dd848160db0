#include "downloads/DownloadManager.h"

#include "common/DisplayText.h"
#include "downloads/DownloadFileName.h"
#include "downloads/DownloadFolder.h"
#include "downloads/DownloadRow.h"
#include "downloads/DownloadsWindow.h"
#include "engine/EngineDownload.h"
#include "engine/HtmlEngine.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {
namespace Text {
const auto SaveAs = QStringLiteral("Save As");
const auto Downloads = QStringLiteral("Downloads");
const auto AllowQuestion = QStringLiteral("Allow %1 to download files?");
const auto Allow = QStringLiteral("Allow");
const auto Deny = QStringLiteral("Deny");
const auto QuitQuestionOne = QStringLiteral("1 download is in progress. Quit anyway?");
const auto QuitQuestion = QStringLiteral("%1 downloads are in progress. Quit anyway?");
} // namespace Text

// The engine writes a download under the chosen name plus this suffix and
// renames it to the chosen name once the last byte is in, replacing a file of
// that name. When a partial file of that name is already there it picks
// another name for its own.
const auto PartialSuffix = QStringLiteral(".download");

bool Running(const EngineDownload *download)
{
    return download && download->state() == DownloadState::InProgress;
}

// Interrupted, with its partial file kept, so that the engine can continue it.
bool Resumable(const EngineDownload *download)
{
    return download && download->canResume();
}

// The host a download question names: the page's, or the download's own
// when the page has none yet (a window whose first address was the file).
QString ShownHost(const EngineDownload &download)
{
    QUrl url = download.engine() ? download.engine()->url() : QUrl();
    if (url.host().isEmpty())
        url = download.url();
    if (url.host().isEmpty())
        return DisplayText::address(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
    return DisplayText::host(url.host(QUrl::FullyEncoded));
}
} // namespace

struct DownloadManager::Transfer {
    // The engine numbers downloads per profile.
    quint32 id = 0;
    QUrl url;
    QString path;
    // A partial file of this name that was there before is someone else's.
    bool partialFileExisted = false;
    // Retry resumed the download: the engine may raise it again as a new request.
    bool resuming = false;
    // Retry started the download again: the next request for url is this one.
    bool retrying = false;
    QPointer<EngineDownload> download;
    QPointer<DownloadRow> row;
};

// The answer to "Allow <host> to download files?" for one page and host.
struct DownloadManager::AutomaticDownloads {
    enum class State { Asking, Allowed, Denied };
    // The engine of the page that asked.
    QPointer<HtmlEngine> engine;
    bool hadEngine = false;
    QString host;
    State state = State::Asking;
};

DownloadManager::DownloadManager(Questions questions, OpenUrl openUrl, QObject *parent)
    : QObject(parent)
    , m_questions(std::move(questions))
    , m_openUrl(openUrl ? std::move(openUrl) : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    if (!m_questions.askForPath)
        m_questions.askForPath = &DownloadManager::askWithSaveDialog;
    if (!m_questions.allowDownloads)
        m_questions.allowDownloads = &DownloadManager::askWithAllowBox;
    if (!m_questions.confirmQuit)
        m_questions.confirmQuit = &DownloadManager::askWithQuitBox;
}

DownloadManager::~DownloadManager()
{
    // Partial files kept for Retry go with the list they could be retried from.
    for (const auto &transfer : m_transfers) {
        if (transfer->download)
            disconnect(transfer->download, nullptr, this, nullptr);
        if (Resumable(transfer->download))
            removePartialFile(*transfer);
    }
}

QString DownloadManager::proposedPath(const EngineDownload &download)
{
    return DownloadFileName::pathIn(DownloadFolder(), download.downloadFileName());
}

QString DownloadManager::askWithSaveDialog(QWidget *parent, const QString &proposedPath)
{
    // The dialog itself asks before an existing file is replaced.
    return QFileDialog::getSaveFileName(parent, Text::SaveAs, proposedPath);
}

QString DownloadManager::allowQuestion(const QString &host)
{
    return Text::AllowQuestion.arg(host);
}

QString DownloadManager::quitQuestion(int running)
{
    return running == 1 ? Text::QuitQuestionOne : Text::QuitQuestion.arg(running);
}

void DownloadManager::askWithAllowBox(QWidget *parent, const QString &host, std::function<void(bool)> answer)
{
    // Not exec(): the page's other downloads come in while the box is up.
    auto *box
        = new QMessageBox(QMessageBox::Question, Text::Downloads, allowQuestion(host), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("allowDownloadsQuestion"));
    box->setTextFormat(Qt::PlainText);
    QPushButton *allow = box->addButton(Text::Allow, QMessageBox::AcceptRole);
    QPushButton *deny = box->addButton(Text::Deny, QMessageBox::RejectRole);
    allow->setObjectName(QStringLiteral("allow"));
    deny->setObjectName(QStringLiteral("deny"));
    box->setDefaultButton(deny);
    box->setEscapeButton(deny);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Answers once: a box that goes with its window unanswered denies.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
    const auto give = [once](bool allowed) {
        if (const auto answer = std::exchange(*once, {}))
            answer(allowed);
    };
    QObject::connect(box, &QMessageBox::finished, box, [box, allow, give] { give(box->clickedButton() == allow); });
    QObject::connect(box, &QObject::destroyed, [give] { give(false); });
    box->show();
}

bool DownloadManager::askWithQuitBox(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, Text::Downloads, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("quitWithDownloadsQuestion"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setObjectName(QStringLiteral("yes"));
    box.button(QMessageBox::No)->setObjectName(QStringLiteral("no"));
    return box.exec() == QMessageBox::Yes;
}

void DownloadManager::offer(EngineDownload *download, QWidget *window, const RecentActivation &recentActivation)
{
    if (!download)
        return;

    // The engine raises the request again, as a new object, when it starts a
    // failed download over; the person already chose where it goes.
    if (Transfer *transfer = restarted(*download); transfer || (transfer = retried(*download))) {
        transfer->resuming = transfer->retrying = false;
        const QFileInfo target(transfer->path);
        download->setDownloadFileName(target.fileName());
        download->setDownloadFolder(target.absolutePath());
        download->accept();
        watch(*transfer, download);
        if (transfer->row)
            transfer->row->follow(download);
        return;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->id = download->id();
    transfer->url = download->url();
    const QPointer<HtmlEngine> engine = download->engine();

    if (download->state() != DownloadState::Requested) {
        // A page save the program started itself: its path is already set.
        transfer->path = QDir(download->downloadFolder()).filePath(download->downloadFileName());
        transfer->partialFileExisted = true;
    } else {
        const QPointer<EngineDownload> asked(download);
        const QPointer<DownloadManager> alive(this);
        const bool theirs = recentActivation && recentActivation();
        const bool allowed = theirs || allowAutomaticDownload(*download, window);
        if (!alive || !asked)
            return;
        if (!allowed) {
            download->cancel();
            announceTaken(engine);
            return;
        }
        const QString chosen = m_questions.askForPath(window, proposedPath(*download));
        if (!alive || !asked)
            return;
        if (chosen.isEmpty()) {
            download->cancel();
            announceTaken(engine);
            return;
        }
        const QFileInfo target(chosen);
        transfer->path = target.absoluteFilePath();
        transfer->partialFileExisted = QFileInfo::exists(transfer->path + PartialSuffix);
        // The name first: set alone, the folder would make the engine number
        // the name away from an existing file the person chose to replace.
        download->setDownloadFileName(target.fileName());
        download->setDownloadFolder(target.absolutePath());
        download->accept();
    }

    const bool pageSave = download->isPageSave();
    watch(*transfer, download);
    show(*transfer);
    m_transfers.push_back(std::move(transfer));
    if (!pageSave)
        announceTaken(engine);
}

bool DownloadManager::allowAutomaticDownload(EngineDownload &download, QWidget *window)
{
    std::erase_if(m_automaticDownloads, [](const auto &answer) { return answer->hadEngine && !answer->engine; });
    HtmlEngine *engine = download.engine();
    const QString host = ShownHost(download);
    auto found = std::find_if(m_automaticDownloads.begin(), m_automaticDownloads.end(),
        [&](const auto &answer) { return answer->engine == engine && answer->host == host; });
    std::shared_ptr<AutomaticDownloads> answer;
    if (found != m_automaticDownloads.end()) {
        answer = *found;
    } else {
        answer = std::make_shared<AutomaticDownloads>();
        answer->engine = engine;
        answer->hadEngine = engine;
        answer->host = host;
        m_automaticDownloads.push_back(answer);
        const QPointer<DownloadManager> alive(this);
        m_questions.allowDownloads(window, host, [alive, weak = std::weak_ptr(answer)](bool allowed) {
            const auto answer = weak.lock();
            if (!alive || !answer || answer->state != AutomaticDownloads::State::Asking)
                return;
            answer->state = allowed ? AutomaticDownloads::State::Allowed : AutomaticDownloads::State::Denied;
            emit alive->automaticDownloadsAnswered();
        });
    }

    // The engine takes its answer when offer() returns, so the download waits
    // here for the person's; others of the same page wait in the same way,
    // each in a loop of its own, and all are let go by the one answer.
    if (answer->state == AutomaticDownloads::State::Asking) {
        QEventLoop loop;
        connect(this, &DownloadManager::automaticDownloadsAnswered, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        connect(&download, &QObject::destroyed, &loop, &QEventLoop::quit);
        const QPointer<EngineDownload> asked(&download);
        const QPointer<DownloadManager> alive(this);
        while (alive && asked && answer->state == AutomaticDownloads::State::Asking)
            loop.exec();
    }
    return answer->state == AutomaticDownloads::State::Allowed;
}

bool DownloadManager::hasRunningDownloads() const
{
    return runningDownloads() > 0;
}

int DownloadManager::runningDownloads() const
{
    return int(std::count_if(m_transfers.cbegin(), m_transfers.cend(),
        [](const std::unique_ptr<Transfer> &transfer) { return Running(transfer->download); }));
}

bool DownloadManager::confirmQuit(QWidget *parent)
{
    const int running = runningDownloads();
    if (running == 0)
        return true;
    if (!m_questions.confirmQuit(parent, quitQuestion(running)))
        return false;
    for (const auto &transfer : m_transfers) {
        if (Running(transfer->download))
            transfer->download->cancel();
    }
    return true;
}

void DownloadManager::showWindow()
{
    if (!m_window) {
        m_window = std::make_unique<DownloadsWindow>();
        connect(m_window.get(), &DownloadsWindow::clearListRequested, this, &DownloadManager::clearList);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

DownloadManager::Transfer *DownloadManager::restarted(const EngineDownload &download) const
{
    if (download.state() != DownloadState::Requested)
        return nullptr;
    for (const auto &transfer : m_transfers) {
        // The engine no longer reports to the object it replaced, so that one
        // still reads as running, or as interrupted when Retry resumed it.
        if (transfer->download && transfer->download != &download && transfer->id == download.id()
            && transfer->download->sharesProfileWith(download)
            && (Running(transfer->download) || transfer->resuming))
            return transfer.get();
    }
    return nullptr;
}

DownloadManager::Transfer *DownloadManager::retried(const EngineDownload &download) const
{
    if (download.state() != DownloadState::Requested)
        return nullptr;
    for (const auto &transfer : m_transfers) {
        if (transfer->retrying && transfer->url == download.url() && transfer->download
            && transfer->download->sharesProfileWith(download))
            return transfer.get();
    }
    return nullptr;
}

DownloadManager::Transfer *DownloadManager::transferOf(const DownloadRow *row) const
{
    for (const auto &transfer : m_transfers) {
        if (transfer->row == row)
            return transfer.get();
    }
    return nullptr;
}

void DownloadManager::watch(Transfer &transfer, EngineDownload *download)
{
    if (transfer.download)
        disconnect(transfer.download, nullptr, this, nullptr);
    transfer.download = download;
    connect(download, &EngineDownload::stateChanged, this, [this, &transfer, download] {
        switch (download->state()) {
        case DownloadState::Cancelled: removePartialFile(transfer); break;
        case DownloadState::InProgress: transfer.resuming = false; break; // the engine went on with this object
        case DownloadState::Interrupted:
            // An interrupted download the engine gave up on is finished;
            // until then its partial file is kept for Retry to continue.
            if (download->isFinished())
                removePartialFile(transfer);
            break;
        case DownloadState::Requested:
        case DownloadState::Completed: break;
        }
    });
}

void DownloadManager::show(Transfer &transfer)
{
    auto *row = new DownloadRow(transfer.download, transfer.path, m_openUrl);
    transfer.row = row;
    connect(row, &DownloadRow::retryRequested, this, [this, row] {
        if (Transfer *transfer = transferOf(row))
            retry(*transfer);
    });
    showWindow();
    m_window->add(row);
}

void DownloadManager::retry(Transfer &transfer)
{
    if (Resumable(transfer.download)) {
        // Continues where it stopped when the server allows ranges.
        transfer.resuming = true;
        transfer.download->resume();
        return;
    }
    // A cancelled download cannot be resumed: it starts again, and the
    // engine raises it as a new download, which offer() recognises.
    if (!transfer.download)
        return;
    transfer.retrying = true;
    transfer.download->startAgain();
}

void DownloadManager::clearList()
{
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        Transfer &transfer = **it;
        if (Running(transfer.download) || transfer.retrying) {
            ++it;
            continue;
        }
        if (transfer.download)
            disconnect(transfer.download, nullptr, this, nullptr);
        if (Resumable(transfer.download)) {
            transfer.download->cancel();
            removePartialFile(transfer);
        }
        delete transfer.row.data();
        it = m_transfers.erase(it);
    }
}

void DownloadManager::announceTaken(HtmlEngine *engine)
{
    if (!engine)
        return;
    // After offer() returns: the receiver may close the page's window.
    QTimer::singleShot(0, this, [this, engine = QPointer(engine)] {
        if (engine)
            emit downloadTaken(engine);
    });
}

void DownloadManager::removePartialFile(const Transfer &transfer) const
{
    // The engine removes its partial file itself soon after a download
    // stops; this catches one it keeps, for example to resume later.
    if (transfer.partialFileExisted)
        return;
    for (const auto &other : m_transfers) {
        if (other.get() != &transfer && other->path == transfer.path && Running(other->download))
            return;
    }
    QFile::remove(transfer.path + PartialSuffix);
}
