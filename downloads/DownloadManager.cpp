#include "downloads/DownloadManager.h"

#include "common/DisplayText.h"
#include "downloads/DownloadFileName.h"
#include "downloads/DownloadFolder.h"
#include "downloads/DownloadRow.h"
#include "downloads/DownloadsWindow.h"
#include "downloads/KeptDownloads.h"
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
#include <QSaveFile>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

namespace {
namespace Text {
const auto SaveAs = QStringLiteral("Save As");
const auto Downloads = QStringLiteral("Downloads");
const auto AllowQuestion = QStringLiteral("Allow %1 to download files?");
const auto Allow = QStringLiteral("Allow");
const auto Deny = QStringLiteral("Deny");
const auto QuitQuestionOne = QStringLiteral("1 download is in progress. Quit anyway?");
const auto QuitQuestion = QStringLiteral("%1 downloads are in progress. Quit anyway?");
const auto QuitQuestionKeepingOne
    = QStringLiteral("1 download is in progress. Quit anyway? Vantreel offers to continue it at the next start.");
const auto QuitQuestionKeeping
    = QStringLiteral("%1 downloads are in progress. Quit anyway? Vantreel offers to continue them at the next start.");
const auto ChooseAnother = QStringLiteral("%1 Choose another folder for %2.");
} // namespace Text

// The engine writes a download under the chosen name plus this suffix and
// renames it to the chosen name once the last byte is in, replacing a file of
// that name. When a partial file of that name is already there it picks
// another name for its own.
const auto PartialSuffix = QStringLiteral(".download");
// The engine removes its partial file when its profile ends; kept for the
// next start, the same bytes stay under this name (a second link to the
// file, so nothing is copied however large it is).
const auto KeptSuffix = QStringLiteral(".unfinished");

bool Running(const EngineDownload *download)
{
    return download && download->state() == DownloadState::InProgress;
}

// Interrupted, with its partial file kept, so that the engine can continue it.
bool Resumable(const EngineDownload *download)
{
    return download && download->canResume();
}

// Stopped because of where it was being saved: Retry asks where again.
bool FolderFailure(const EngineDownload *download)
{
    if (!download || download->state() != DownloadState::Interrupted)
        return false;
    switch (download->interruption()) {
    case DownloadInterruption::FileFailed:
    case DownloadInterruption::FileAccessDenied:
    case DownloadInterruption::FileNoSpace:
    case DownloadInterruption::FileNameTooLong:
    case DownloadInterruption::FileTooLarge: return true;
    default: return false;
    }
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
    // Kept from a past run: no engine object until Retry starts it again.
    bool fromLastRun = false;
    qint64 keptReceived = 0;
    qint64 keptTotal = -1;
    // The past run's partial file, which goes once this download completed
    // or was given up (the engine cannot continue it: it starts over).
    QString stalePartial;
    // Kept for the next start: its partial file stays when the manager ends.
    bool keptAtEnd = false;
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
    if (!m_questions.tellProblem)
        m_questions.tellProblem = &DownloadManager::tellWithWarningBox;
}

DownloadManager::~DownloadManager()
{
    // Partial files kept for Retry go with the list they could be retried from.
    for (const auto &transfer : m_transfers) {
        if (transfer->download)
            disconnect(transfer->download, nullptr, this, nullptr);
        if (Resumable(transfer->download) && !transfer->keptAtEnd)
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

QString DownloadManager::quitQuestionKeeping(int running)
{
    return running == 1 ? Text::QuitQuestionKeepingOne : Text::QuitQuestionKeeping.arg(running);
}

void DownloadManager::tellWithWarningBox(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, Text::Downloads, message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("saveFolderProblem"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
        transfer->resuming = transfer->retrying = transfer->fromLastRun = false;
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
        // Asked first: the navigation answers for this download only.
        const bool addressOfTheirs = engine && engine->takeAddressNavigation();
        const bool theirs = addressOfTheirs || (recentActivation && recentActivation());
        const bool allowed = theirs || allowAutomaticDownload(*download, window);
        if (!alive || !asked)
            return;
        if (!allowed) {
            download->cancel();
            announceTaken(engine);
            return;
        }
        const QString chosen = askWhere(window, proposedPath(*download), download->totalBytes());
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
    const bool keeping = !m_keptFile.isEmpty();
    if (!m_questions.confirmQuit(parent, keeping ? quitQuestionKeeping(running) : quitQuestion(running)))
        return false;
    // keepForLater() takes them as the program ends.
    if (keeping)
        return true;
    for (const auto &transfer : m_transfers) {
        if (Running(transfer->download))
            transfer->download->cancel();
    }
    return true;
}

void DownloadManager::showWindow()
{
    raiseWindow();
    m_window->activateWindow();
}

void DownloadManager::raiseWindow()
{
    if (!m_window) {
        m_window = std::make_unique<DownloadsWindow>();
        connect(m_window.get(), &DownloadsWindow::clearListRequested, this, &DownloadManager::clearList);
    }
    // A download the person started while typing or reading goes on in the
    // background: the window comes up, the keys stay with the page.
    // (File, Downloads... activates it after.)
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->show();
    m_window->raise();
}

QString DownloadManager::askWhere(QWidget *parent, const QString &proposedPath, qint64 bytes)
{
    // Copies: the manager may go while a question is up.
    const AskForPath ask = m_questions.askForPath;
    const TellProblem tell = m_questions.tellProblem;
    const QPointer<QWidget> over(parent);
    QString chosen = ask(parent, proposedPath);
    while (!chosen.isEmpty()) {
        const QString problem = SaveFolderProblem(chosen, bytes);
        if (problem.isEmpty())
            return QFileInfo(chosen).absoluteFilePath();
        tell(over, Text::ChooseAnother.arg(problem, QFileInfo(chosen).fileName()));
        chosen = ask(over, chosen);
    }
    return {};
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
        if (!transfer->retrying || transfer->url != download.url())
            continue;
        // One of the past run's has no engine object to compare with.
        if (transfer->download ? transfer->download->sharesProfileWith(download) : transfer->fromLastRun)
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
        case DownloadState::Cancelled:
            removePartialFile(transfer);
            removeStalePartialFile(transfer);
            break;
        case DownloadState::InProgress: transfer.resuming = false; break; // the engine went on with this object
        case DownloadState::Interrupted:
            // An interrupted download the engine gave up on is finished;
            // until then its partial file is kept for Retry to continue.
            if (download->isFinished())
                removePartialFile(transfer);
            break;
        case DownloadState::Completed: removeStalePartialFile(transfer); break;
        case DownloadState::Requested: break;
        }
    });
}

void DownloadManager::show(Transfer &transfer)
{
    auto *row = new DownloadRow(transfer.download, transfer.path, m_openUrl);
    transfer.row = row;
    if (transfer.fromLastRun)
        row->showKeptFromLastRun(transfer.keptReceived, transfer.keptTotal);
    connect(row, &DownloadRow::retryRequested, this, [this, row] {
        if (Transfer *transfer = transferOf(row))
            retry(*transfer);
    });
    connect(row, &DownloadRow::pathChanged, this, [this, row](const QString &path) {
        if (Transfer *transfer = transferOf(row))
            transfer->path = path;
    });
    connect(row, &DownloadRow::discardRequested, this, [this, row] {
        if (Transfer *transfer = transferOf(row); transfer && transfer->fromLastRun) {
            removeStalePartialFile(*transfer);
            transfer->fromLastRun = false;
        }
    });
    raiseWindow();
    m_window->add(row);
}

void DownloadManager::retry(Transfer &transfer)
{
    // Where it was going cannot take it: the person says where instead, and
    // it starts over there.
    if (FolderFailure(transfer.download) || !SaveFolderProblem(transfer.path).isEmpty()) {
        const QPointer<DownloadRow> row = transfer.row;
        const qint64 total = transfer.download ? transfer.download->totalBytes() : transfer.keptTotal;
        const QString chosen = askWhere(m_window.get(), transfer.path, total);
        Transfer *still = row ? transferOf(row) : nullptr;
        if (chosen.isEmpty() || !still)
            return;
        if (Resumable(still->download)) {
            disconnect(still->download, nullptr, this, nullptr);
            still->download->cancel();
            removePartialFile(*still);
        }
        still->path = chosen;
        still->partialFileExisted = QFileInfo::exists(chosen + PartialSuffix);
        row->setPath(chosen);
        still->retrying = true;
        if (still->download)
            still->download->startAgain();
        else if (m_start)
            m_start(still->url);
        return;
    }
    if (transfer.fromLastRun) {
        // The engine cannot continue a download of another run: it starts
        // over into the same file, and the old partial file goes once the
        // new one is complete.
        if (!m_start)
            return;
        transfer.retrying = true;
        m_start(transfer.url);
        return;
    }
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
        removeStalePartialFile(transfer);
        if (m_window && transfer.row)
            m_window->remove(transfer.row);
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

void DownloadManager::keepUnfinishedIn(const QString &file, StartDownload start)
{
    m_keptFile = file;
    m_start = std::move(start);
    QFile kept(file);
    if (!kept.open(QIODevice::ReadOnly))
        return;
    const std::optional<QList<KeptDownload>> downloads
        = ParseKeptDownloads(kept.read(KeptDownloadLimits::MaxFileSize + 1));
    kept.close();
    if (!downloads)
        return;
    // Oldest first, so that the newest ends on top as it did.
    for (const KeptDownload &download : *downloads) {
        auto transfer = std::make_unique<Transfer>();
        transfer->url = download.url;
        transfer->path = download.path;
        transfer->fromLastRun = true;
        transfer->keptReceived = download.received;
        transfer->keptTotal = download.total;
        transfer->stalePartial = download.partialPath;
        // The same bytes under the engine's name, when it left them too.
        if (download.partialPath.endsWith(KeptSuffix))
            QFile::remove(download.path + PartialSuffix);
        // The engine's own partial file will have another name.
        transfer->partialFileExisted = true;
        show(*transfer);
        m_transfers.push_back(std::move(transfer));
    }
}

void DownloadManager::keepForLater()
{
    if (m_keptFile.isEmpty())
        return;
    QList<KeptDownload> kept;
    for (const auto &transfer : m_transfers) {
        EngineDownload *download = transfer->download;
        const bool fromLastRun = transfer->fromLastRun && !download;
        if (!fromLastRun && !Running(download) && !Resumable(download))
            continue;
        KeptDownload entry;
        entry.url = transfer->url;
        entry.path = transfer->path;
        if (fromLastRun || !transfer->stalePartial.isEmpty()) {
            entry.partialPath = transfer->stalePartial;
        } else if (!transfer->partialFileExisted) {
            const QString ours = transfer->path + KeptSuffix;
            QFile::remove(ours);
            if (::link(QFile::encodeName(transfer->path + PartialSuffix).constData(), QFile::encodeName(ours).constData())
                == 0)
                entry.partialPath = ours;
        }
        // The row keeps the bytes the engine stops reporting once interrupted.
        entry.received = transfer->row ? transfer->row->lastReceived() : transfer->keptReceived;
        entry.total = transfer->row ? transfer->row->lastTotal() : transfer->keptTotal;
        transfer->keptAtEnd = true;
        kept << entry;
    }
    if (kept.isEmpty()) {
        QFile::remove(m_keptFile);
        return;
    }
    QDir().mkpath(QFileInfo(m_keptFile).path());
    QSaveFile file(m_keptFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(SerialiseKeptDownloads(kept));
        file.commit();
    }
}

void DownloadManager::removeStalePartialFile(Transfer &transfer) const
{
    if (!transfer.stalePartial.isEmpty())
        QFile::remove(std::exchange(transfer.stalePartial, {}));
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
