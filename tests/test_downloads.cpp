/*
 * Downloads real files from a small HTTP server on the loopback address through the web engine,
 * and checks the rows, the dialogs and the bytes on disk. start() loads an address in the page,
 * the profile reports the download, and the connection made in init() records it and offers it to
 * the manager. The server sends half of the file and then does with the rest what the test chose,
 * which is how a test holds a download halfway for as long as it needs. The engine works in its
 * own time, so results are waited for with a limit and not read at once.
 */
#include "TestApplication.h"

#include "downloads/DownloadManager.h"
#include "downloads/DownloadRow.h"
#include "downloads/DownloadsWindow.h"
#include "downloads/KeptDownloads.h"
#include "engine/EnginePage.h"
#include "engine/EngineProfile.h"
#include "engine/WebEngineAdapter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>

#include <memory>

namespace {

// Serves a 2 MB attachment at any path; the path /page answers with the page
// set in html instead. Every answer announces the whole length and sends the
// first half at once; the rest is held back, sent, or never sent because the
// connection is closed, as the test says. With ranges on it names a validator
// and honours "Range: bytes=N-" with the rest from N, sent whole.
class AttachmentServer final : public QObject {
public:
    // Hold keeps the connection open until setRest() is called. Drop closes it with half of the
    // announced length missing, which the engine sees as a broken transfer.
    enum class Rest { Hold, Send, Drop };

    explicit AttachmentServer(Rest rest)
        : body(2 * 1024 * 1024, Qt::Uninitialized)
        , m_rest(rest)
    {
        // A fixed seed gives the same bytes in every run, and random bytes make a misplaced or
        // repeated piece change the checksum.
        QRandomGenerator random(20261216);
        // The range is counted in 32-bit words: 2097152 bytes are 524288 words with nothing left
        // over, so no byte stays uninitialized.
        random.fillRange(reinterpret_cast<quint32 *>(body.data()), body.size() / int(sizeof(quint32)));
        // No port is named, so the system picks a free one and url() reads it back. Test programs
        // can then run side by side.
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("cannot listen on loopback");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Data that came before readyRead was connected gives no signal here, so it is
                // read now.
                if (socket->bytesAvailable() > 0)
                    answer(socket);
            }
        });
    }

    // The port is known only once the server listens, so the address is put together on each call.
    QUrl url(const QString &path = QStringLiteral("/blob")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // Applies to the answers held back so far as well.
    void setRest(Rest rest)
    {
        m_rest = rest;
        // The list is emptied before the loop because finish() adds to it again when the new
        // choice is Hold.
        const auto held = std::exchange(m_held, {});
        for (const QPointer<QTcpSocket> &socket : held) {
            // A client that has gone in the meantime took its socket with it, which leaves a null
            // pointer in the list.
            if (socket)
                finish(socket);
        }
    }

    QByteArray body;
    QByteArray disposition = "attachment; filename=\"blob.dat\"";
    QByteArray html;
    // Set it before the first request: the engine needs the validator from the first answer to
    // continue later.
    bool ranges = false;
    // Counts attachment requests only. Those for /page return before it goes up.
    int requests = 0;
    // The Range header of each request for the attachment, empty when it had none.
    QList<QByteArray> rangeHeaders;

private:
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in pieces, so what has been read so far is kept on the socket and
        // joined with the new bytes.
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // Waits for the empty line that ends the headers. The second condition keeps later data on
        // the same connection from being answered again.
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        // The space after the path makes the match exact, so an address such as /page2 still gets
        // the attachment.
        if (request.startsWith("GET /page ")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                + QByteArray::number(html.size()) + "\r\nConnection: close\r\n\r\n" + html);
            // What was written still goes out before the connection closes.
            socket->disconnectFromHost();
            return;
        }
        ++requests;
        QByteArray range;
        for (const QByteArray &line : request.left(request.indexOf("\r\n\r\n")).split('\n')) {
            // Header names may come in any case. Six characters are cut for "range:", and trimming
            // also takes off the carriage return that splitting at the line feed leaves behind.
            if (line.toLower().startsWith("range:"))
                range = line.mid(6).trimmed();
        }
        rangeHeaders << range;
        qsizetype from = 0;
        // "bytes=1048576-" loses its first six characters and the last one, which gives 1048576.
        // Text that is no number gives 0 and so the whole file.
        if (ranges && range.startsWith("bytes=") && range.endsWith('-'))
            from = qBound<qsizetype>(0, range.mid(6).chopped(1).toLongLong(), body.size());
        // The validator tells the engine that the rest it asks for belongs to the same file.
        // Without one it could not join the two parts.
        const QByteArray validators = ranges ? "Accept-Ranges: bytes\r\nETag: \"blob-1\"\r\n"
                                               "Last-Modified: Wed, 16 Dec 2026 12:00:00 GMT\r\n"
                                             : "";
        // For a start at 1048576 the answer is "bytes 1048576-2097151/2097152" with a length of
        // 1048576. The last position counts from zero, hence size less one. This branch does not
        // look at m_rest, so a continued download gets its end even after Drop.
        if (from > 0) {
            socket->write("HTTP/1.1 206 Partial Content\r\nContent-Type: application/octet-stream\r\n" + validators
                + "Content-Disposition: " + disposition + "\r\nContent-Range: bytes " + QByteArray::number(from) + '-'
                + QByteArray::number(body.size() - 1) + '/' + QByteArray::number(body.size()) + "\r\nContent-Length: "
                + QByteArray::number(body.size() - from) + "\r\nConnection: close\r\n\r\n" + body.mid(from));
            socket->disconnectFromHost();
            return;
        }
        // The length announced is that of the whole body, though only 1048576 bytes follow here.
        // finish() decides about the others.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + validators
            + "Content-Disposition: " + disposition + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body.left(body.size() / 2));
        finish(socket);
    }

    void finish(QTcpSocket *socket)
    {
        switch (m_rest) {
        // Returns without closing, since the connection has to stay open for the rest.
        case Rest::Hold: m_held << socket; return;
        case Rest::Send: socket->write(body.mid(body.size() / 2)); break;
        case Rest::Drop: break;
        }
        // Closes once everything written has gone out.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Rest m_rest;
    // Sockets delete themselves when they disconnect, so the list holds pointers that turn null.
    QList<QPointer<QTcpSocket>> m_held;
};

using Folder = QMap<QString, QByteArray>; // file name -> SHA-256 of its bytes

// Folders are compared by checksum, so a failed comparison does not have to print two megabytes.
QByteArray Checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

Folder Contents(const QString &path)
{
    Folder folder;
    const QDir dir(path);
    // Hidden files are listed too, so a leftover partial file cannot go unnoticed under a name
    // with a dot in front.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        // No hex digest reads like this, so a file that cannot be opened makes the comparison fail
        // and does not drop out of it.
        folder.insert(name, file.open(QIODevice::ReadOnly) ? Checksum(file.readAll()) : QByteArray("unreadable"));
    }
    return folder;
}

const QByteArray OldFile = "what was there before";
const QByteArray StalePartial = "another program's partial file";

} // namespace

// The download manager against the real engine: an off-the-record profile
// whose downloads are handed to the manager, as the program does, from the
// page of an engine adapter. HOME and
// XDG_CONFIG_HOME point into a temporary folder, so the download folder is
// one of the test's own.
class DownloadsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedFileArrivesWhole_data();
    void savedFileArrivesWhole();
    void cancelHalfwayLeavesNoPartialFile_data();
    void cancelHalfwayLeavesNoPartialFile();
    void retryStartsACancelledDownloadAgain();
    void pauseAndResumeContinueWhereItStopped();
    void droppedConnectionShowsWhyAndLeavesNoPartialFile_data();
    void droppedConnectionShowsWhyAndLeavesNoPartialFile();
    void cancellingTheDialogCancelsTheDownload();
    void deceptiveNameIsSavedCleanAndADesktopFileIsNotOpened();
    void quittingAsksOnlyWhileDownloadsRun();
    void downloadWithoutAPressAsksFirst_data();
    void downloadWithoutAPressAsksFirst();
    void manyDownloadsOnLoadAskOnce();
    void pageSuppliedNameIsPlainTextShortenedInTheMiddle();
    void anAddressTypedDownloadsWithoutAQuestion();
    void anUnfinishedDownloadKeepsItsPartialFileWhenTheProgramEnds();

private:
    void addBeforeColumns();
    void start(AttachmentServer::Rest rest, const Folder &before = {});
    bool waitForProgress();
    bool waitForStatus(const QString &status, int timeout = 10000);
    DownloadRow *row() const;
    // Needs the window and its first row; before they exist the call would go through a null
    // pointer. The name is the widget's object name.
    template <typename T> T *inRow(const char *name) const { return row()->findChild<T *>(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> temporary;
    QString saveFolder, engineFolder, downloadFolder;
    std::pair<QByteArray, QByteArray> savedEnvironment;
    std::unique_ptr<AttachmentServer> server;
    // The window passed with each offer, which has to come back as the parent of the save dialog.
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<DownloadManager> manager;
    std::unique_ptr<EngineProfile> profile;
    std::unique_ptr<WebEngineAdapter> page;

    // The save dialog's answer; UseProposed takes the proposed path.
    QString answer;
    QStringList proposed;
    // The parents the save dialogs were given, in step with proposed.
    QList<QWidget *> dialogParents;
    // What the manager asked to have opened, files and folders alike. Nothing is really opened.
    QList<QUrl> opened;
    // Every download the profile reported, whether or not it got a row. The pointers turn null if
    // a download is deleted, so tests check them before use.
    QList<QPointer<EngineDownload>> requests;
    // Whether downloads come right after a press of the person.
    bool activated = true;
    // The hosts asked about; each is answered allowAnswer a while later,
    // from the event loop, as a person's click would be.
    QStringList allowQuestions;
    bool allowAnswer = false;
    // Milliseconds until the answer. A longer time lets more downloads come in while the question
    // is open.
    int allowDelay = 500;
    // The state of things at the moment of the answer, which shows whether anything went ahead of
    // it. The -1 means that no question has been answered yet.
    struct Seen {
        qsizetype requests = -1;
        qsizetype proposed = -1;
        bool window = false;
    } whenAnswered;
    QStringList quitQuestions;
    bool quitAnswer = false;
};

// A marker and not a path: askForPath compares the answer with it and returns the proposal in its
// place.
const QString UseProposed = QStringLiteral("<proposed>");

void DownloadsTest::initTestCase()
{
    // Needed for the spies to store the engine pointer that downloadTaken carries.
    qRegisterMetaType<HtmlEngine *>();
}

void DownloadsTest::init()
{
    temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary->isValid());
    saveFolder = temporary->filePath(QStringLiteral("chosen"));
    engineFolder = temporary->filePath(QStringLiteral("engine-default"));
    QVERIFY(QDir().mkpath(saveFolder));
    // The engine's own folder is kept apart from the chosen one, so a file that ends up here shows
    // that the chosen path was not used.
    QVERIFY(QDir().mkpath(engineFolder));
    savedEnvironment = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")};
    // Set before the manager and the profile are made, so that they find the test's folders and
    // not those of the person running the test. The configuration folder matters too, because it
    // can name another download folder.
    qputenv("HOME", QFile::encodeName(temporary->filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temporary->filePath(QStringLiteral("config"))));
    // Only the path is worked out here. The folder itself is not created.
    downloadFolder = temporary->filePath(QStringLiteral("home/Downloads"));
    answer = QDir(saveFolder).filePath(QStringLiteral("blob.dat"));
    proposed.clear();
    dialogParents.clear();
    opened.clear();
    requests.clear();
    activated = true;
    allowQuestions.clear();
    allowAnswer = false;
    allowDelay = 500;
    whenAnswered = {};
    quitQuestions.clear();
    quitAnswer = false;

    mainWindow = std::make_unique<QWidget>();
    DownloadManager::Questions questions;
    questions.askForPath = [this](QWidget *parent, const QString &proposedPath) {
        dialogParents << parent;
        proposed << proposedPath;
        return answer == UseProposed ? proposedPath : answer;
    };
    // The parameter named answer hides the member of that name. Inside this function it is the
    // callback, not the save path.
    questions.allowDownloads = [this](QWidget *, const QString &host, std::function<void(bool)> answer) {
        allowQuestions << host;
        // Tied to the main window, so a question still open when cleanup() deletes the window is
        // dropped and does not call back into what is gone.
        QTimer::singleShot(allowDelay, mainWindow.get(), [this, answer] {
            // Noted before the answer is given, since the answer itself sets downloads going.
            whenAnswered = {requests.size(), proposed.size(), manager->downloadsWindow() != nullptr};
            answer(allowAnswer);
        });
    };
    questions.confirmQuit = [this](QWidget *, const QString &question) {
        quitQuestions << question;
        return quitAnswer;
    };
    manager = std::make_unique<DownloadManager>(std::move(questions), [this](const QUrl &url) {
        opened << url;
        return true;
    });
    // A private profile keeps its data in memory, so no test finds what an earlier one left.
    profile = std::make_unique<EngineProfile>(EngineProfile::Kind::Private);
    profile->profile()->setDownloadPath(engineFolder);
    // With the manager as the receiver the connection ends when the manager does, and later
    // downloads no longer reach it.
    connect(profile.get(), &EngineProfile::downloadRequested, manager.get(), [this](EngineDownload *download) {
        // Recorded before the offer, so downloads that are refused or cancelled at once are
        // counted too.
        requests << download;
        manager->offer(download, mainWindow.get(), [this] { return activated; });
    });
    page = std::make_unique<WebEngineAdapter>(profile->profile());
}

void DownloadsTest::cleanup()
{
    // The page goes before the profile, which must outlive its pages, and the manager goes while
    // the engine's downloads still exist. The server and the folder come after those that use
    // them.
    page.reset();
    manager.reset();
    profile.reset();
    mainWindow.reset();
    server.reset();
    temporary.reset();
    qputenv("HOME", savedEnvironment.first);
    qputenv("XDG_CONFIG_HOME", savedEnvironment.second);
}

// The row must exist already, since its label is read on each turn. For a download that has only
// just been asked for, use waitForProgress() first.
bool DownloadsTest::waitForStatus(const QString &status, int timeout)
{
    return WaitUntil([&] { return inRow<QLabel>("status")->text() == status; }, timeout);
}

void DownloadsTest::start(AttachmentServer::Rest rest, const Folder &before)
{
    // The files that should be there beforehand are written before the request goes out.
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        QFile existing(QDir(saveFolder).filePath(file.key()));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(file.value());
    }
    // A server the test made itself, with ranges or another name set, is kept and only told what
    // to do with the rest.
    if (server)
        server->setRest(rest);
    else
        server = std::make_unique<AttachmentServer>(rest);
    page->page()->load(server->url());
}

bool DownloadsTest::waitForProgress()
{
    return WaitUntil(
        [this] {
            auto *window = manager->downloadsWindow();
            auto *bar = window && !window->rows().isEmpty() ? inRow<QProgressBar>("progress") : nullptr;
            // The value has to lie strictly between the ends, so something has come in but not
            // everything. A maximum of 0 means the bar has no known length yet.
            return bar && bar->maximum() > 0 && bar->value() > 0 && bar->value() < bar->maximum();
        },
        30000);
}

DownloadRow *DownloadsTest::row() const
{
    return manager->downloadsWindow()->rows().value(0);
}

void DownloadsTest::addBeforeColumns()
{
    QTest::addColumn<Folder>("before");
    QTest::newRow("new file") << Folder{};
    // The old blob.dat may be replaced, since the person chose its name. The partial file beside
    // it was not this download's and has to be there unchanged afterwards.
    QTest::newRow("over an existing file the person chose to replace")
        << Folder{{QStringLiteral("blob.dat"), OldFile}, {QStringLiteral("blob.dat.download"), StalePartial}};
}

void DownloadsTest::savedFileArrivesWhole_data()
{
    addBeforeColumns();
}

void DownloadsTest::savedFileArrivesWhole()
{
    QFETCH(Folder, before);
    QSignalSpy taken(manager.get(), &DownloadManager::downloadTaken);
    // Made before the load, as a signal sent earlier would be missed.
    start(AttachmentServer::Rest::Hold, before);

    QVERIFY2(waitForProgress(), "the row showed no progress while half the file was in");
    QCOMPARE(proposed.size(), 1);
    QVERIFY(allowQuestions.isEmpty());
    QVERIFY(manager->downloadsWindow()->isVisible());
    QVERIFY(inRow<QProgressBar>("progress")->text().contains(QStringLiteral(" of ")));
    // The time left can be told only after some progress has been measured, so it may take a
    // moment to show.
    QVERIFY2(WaitUntil([&] { return inRow<QLabel>("status")->text().endsWith(QStringLiteral(" left")); }, 5000),
        qPrintable(inRow<QLabel>("status")->text()));
    QVERIFY(!inRow<QPushButton>("cancel")->isHidden());
    QVERIFY(!inRow<QPushButton>("pause")->isHidden());
    QVERIFY(inRow<QPushButton>("retry")->isHidden());
    QVERIFY(inRow<QPushButton>("open")->isHidden());
    QVERIFY(manager->hasRunningDownloads());
    QVERIFY(WaitUntil([&] { return !taken.isEmpty(); }, 5000));
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.first().first().value<HtmlEngine *>(), static_cast<HtmlEngine *>(page.get()));

    // Closing the window does not stop the download.
    manager->downloadsWindow()->close();
    // Lets the held connection go on. The window is closed by now, and the download has to finish
    // all the same.
    server->setRest(AttachmentServer::Rest::Send);

    Folder expected;
    expected.insert(QStringLiteral("blob.dat"), Checksum(server->body));
    // Where another program's partial file was there first, the engine must have used a different
    // name for its own, so both files are expected.
    if (before.contains(QStringLiteral("blob.dat.download")))
        expected.insert(QStringLiteral("blob.dat.download"), Checksum(StalePartial));
    QVERIFY(WaitUntil([&] { return inRow<QLabel>("status")->text() == QStringLiteral("Finished"); }, 30000));
    // The folder is polled because the files may settle a little after the status changes.
    QVERIFY(WaitUntil([&] { return Contents(saveFolder) == expected; }, 10000));
    QCOMPARE(Contents(saveFolder), expected);
    QCOMPARE(Contents(engineFolder), Folder{});

    auto *bar = inRow<QProgressBar>("progress");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!manager->hasRunningDownloads());
    QVERIFY(inRow<QPushButton>("cancel")->isHidden());
    QVERIFY(inRow<QPushButton>("pause")->isHidden());
    QVERIFY(!inRow<QPushButton>("open")->isHidden());
    inRow<QPushButton>("open")->click();
    inRow<QPushButton>("showInFolder")->click();
    // The two clicks come in order: Open passes the file itself, Show in folder passes only the
    // folder that holds it.
    QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(answer), QUrl::fromLocalFile(saveFolder)}));

    // Clear list takes the finished row away.
    manager->downloadsWindow()->findChild<QPushButton *>(QStringLiteral("clearList"))->click();
    QVERIFY(manager->downloadsWindow()->rows().isEmpty());
}

void DownloadsTest::cancelHalfwayLeavesNoPartialFile_data()
{
    addBeforeColumns();
}

void DownloadsTest::cancelHalfwayLeavesNoPartialFile()
{
    QFETCH(Folder, before);
    start(AttachmentServer::Rest::Hold, before);
    QVERIFY(waitForProgress());

    // Read before the click, to compare with what the row says afterwards.
    const qint64 received = row()->download()->receivedBytes();
    QVERIFY(received > 0);
    inRow<QPushButton>("cancel")->click();

    QVERIFY(waitForStatus(QStringLiteral("Cancelled")));
    // What had come in, not nothing.
    const auto size
        = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat); };
    // The same format is built here as in the row, in whatever locale the test runs. In an English
    // one the 2097152 bytes read 2.0 MB.
    QCOMPARE(inRow<QProgressBar>("progress")->text(),
        QStringLiteral("%1 of %2").arg(size(received), size(server->body.size())));
    QVERIFY(!inRow<QPushButton>("retry")->isHidden());
    QVERIFY(inRow<QPushButton>("pause")->isHidden());
    // Exactly what was there before: neither a new file nor a partial one, and the old blob.dat
    // still with its old bytes.
    Folder expected;
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        expected.insert(file.key(), Checksum(file.value()));
    QVERIFY(WaitUntil([&] { return Contents(saveFolder) == expected; }, 10000));
    QCOMPARE(Contents(saveFolder), expected);
    QVERIFY(inRow<QPushButton>("cancel")->isHidden());
    QVERIFY(inRow<QPushButton>("open")->isHidden());
}

void DownloadsTest::retryStartsACancelledDownloadAgain()
{
    start(AttachmentServer::Rest::Hold);
    QVERIFY(waitForProgress());
    inRow<QPushButton>("cancel")->click();
    QVERIFY(waitForStatus(QStringLiteral("Cancelled")));
    // The page that asked has gone: Retry does without it.
    QCOMPARE(requests.first()->engine(), static_cast<HtmlEngine *>(page.get()));
    page.reset();
    // The download outlives the page that asked for it and now names none, so Retry cannot depend
    // on the page.
    QCOMPARE(requests.first()->engine(), nullptr);

    // Without this the second request would be held halfway like the first.
    server->setRest(AttachmentServer::Rest::Send);
    inRow<QPushButton>("retry")->click();

    QVERIFY(waitForStatus(QStringLiteral("Finished"), 30000));
    QCOMPARE(server->requests, 2);
    // An empty entry means the request had no Range header, so the file was fetched from the
    // beginning.
    QCOMPARE(server->rangeHeaders.last(), QByteArray());
    QCOMPARE(Contents(saveFolder), (Folder{{QStringLiteral("blob.dat"), Checksum(server->body)}}));
    // The same row, and no second question.
    QCOMPARE(manager->downloadsWindow()->rows().size(), 1);
    QCOMPARE(proposed.size(), 1);
    QVERIFY(inRow<QPushButton>("retry")->isHidden());
}

void DownloadsTest::pauseAndResumeContinueWhereItStopped()
{
    // Made by hand so that ranges is on before the first request. start() then uses this server.
    server = std::make_unique<AttachmentServer>(AttachmentServer::Rest::Hold);
    server->ranges = true;
    start(AttachmentServer::Rest::Hold);
    QVERIFY(waitForProgress());
    const qint64 half = server->body.size() / 2;
    // All of the first half has to be in before the pause, or the position asked for later could
    // not be foretold.
    QVERIFY(WaitUntil([&] { return row()->download()->receivedBytes() == half; }, 10000));

    inRow<QPushButton>("pause")->click();
    QVERIFY(waitForStatus(QStringLiteral("Paused")));
    QCOMPARE(inRow<QPushButton>("pause")->text(), QStringLiteral("Resume"));
    QVERIFY(manager->hasRunningDownloads());
    // The server lets the idle connection go while the download waits.
    server->setRest(AttachmentServer::Rest::Drop);
    // Gives the engine time to notice the closed connection, so that resuming really needs a new
    // request.
    QTest::qWait(500);

    inRow<QPushButton>("pause")->click();

    QVERIFY2(waitForStatus(QStringLiteral("Finished"), 30000), qPrintable(inRow<QLabel>("status")->text()));
    // At least two and not exactly two, since the engine may ask more often than that.
    QVERIFY2(server->rangeHeaders.size() >= 2, qPrintable(QString::number(server->rangeHeaders.size())));
    // With half of 2097152 bytes in, the engine asks for "bytes=1048576-" and so fetches nothing
    // twice.
    QCOMPARE(server->rangeHeaders.last(), "bytes=" + QByteArray::number(half) + '-');
    QCOMPARE(Contents(saveFolder), (Folder{{QStringLiteral("blob.dat"), Checksum(server->body)}}));
    QCOMPARE(proposed.size(), 1);
    QCOMPARE(manager->downloadsWindow()->rows().size(), 1);
}

void DownloadsTest::droppedConnectionShowsWhyAndLeavesNoPartialFile_data()
{
    addBeforeColumns();
}

void DownloadsTest::droppedConnectionShowsWhyAndLeavesNoPartialFile()
{
    QFETCH(Folder, before);
    start(AttachmentServer::Rest::Drop, before);

    // The engine starts such a download over a few times before it gives up.
    QVERIFY(WaitUntil(
        [&] {
            auto *window = manager->downloadsWindow();
            return window && !window->rows().isEmpty()
                && inRow<QLabel>("status")->text().startsWith(QStringLiteral("Interrupted: "));
        },
        60000));
    const QString status = inRow<QLabel>("status")->text();
    // The person cancelled nothing, so the reason shown must not say so, even if the engine gives
    // up through a cancellation of its own.
    QVERIFY2(!status.contains(QStringLiteral("cancel"), Qt::CaseInsensitive), qPrintable(status));
    // The exact words come from the engine, so the test accepts either of two that fit a broken
    // connection.
    QVERIFY2(status.contains(QStringLiteral("connection"), Qt::CaseInsensitive)
            || status.contains(QStringLiteral("network"), Qt::CaseInsensitive),
        qPrintable(status));
    // Asked once, shown once, however often the engine started over.
    QCOMPARE(proposed.size(), 1);
    QCOMPARE(manager->downloadsWindow()->rows().size(), 1);
    QVERIFY(!inRow<QPushButton>("retry")->isHidden());
    QVERIFY(inRow<QPushButton>("open")->isHidden());

    Folder expected;
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        expected.insert(file.key(), Checksum(file.value()));
    // The long wait above ends only at an interruption, and the partial file may go shortly after
    // it.
    QVERIFY(WaitUntil([&] { return Contents(saveFolder) == expected; }, 10000));
    QCOMPARE(Contents(saveFolder), expected);
}

void DownloadsTest::cancellingTheDialogCancelsTheDownload()
{
    // An empty answer stands for a dialog closed with Cancel.
    answer.clear();
    start(AttachmentServer::Rest::Send);

    QVERIFY(WaitUntil([&] { return !requests.isEmpty(); }, 30000));
    // The download still has to exist, or its state could not be read on the next line.
    QVERIFY(requests.first());
    QCOMPARE(requests.first()->state(), DownloadState::Cancelled);
    // The proposal is the standard download folder with the name the server sent.
    QCOMPARE(proposed,
        QStringList{QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                        .filePath(QStringLiteral("blob.dat"))});
    QCOMPARE(dialogParents, QList<QWidget *>{mainWindow.get()});
    // The window is made only when a download is taken on, so a cancelled dialog must not bring up
    // an empty one.
    QVERIFY(!manager->downloadsWindow());
    QCOMPARE(Contents(saveFolder), Folder{});
    QCOMPARE(Contents(engineFolder), Folder{});
}

void DownloadsTest::deceptiveNameIsSavedCleanAndADesktopFileIsNotOpened()
{
    answer = UseProposed;
    server = std::make_unique<AttachmentServer>(AttachmentServer::Rest::Send);
    // The escaped bytes are U+202E, which turns the direction of the text after it. Left in, the
    // name would look like invoicepotksed.png on the screen while really ending in .desktop.
    // Without it the name reads invoicegnp.desktop.
    server->disposition = "attachment; filename*=UTF-8''invoice%E2%80%AEgnp.desktop";
    start(AttachmentServer::Rest::Send);

    // The window is checked first, as row() cannot be used before it exists.
    QVERIFY(WaitUntil([&] { return manager->downloadsWindow() && !row()->running(); }, 30000));
    QCOMPARE(proposed, QStringList{QDir(downloadFolder).filePath(QStringLiteral("invoicegnp.desktop"))});
    QVERIFY(waitForStatus(QStringLiteral("Finished")));
    QCOMPARE(Contents(downloadFolder), (Folder{{QStringLiteral("invoicegnp.desktop"), Checksum(server->body)}}));
    QVERIFY(inRow<QPushButton>("open")->isHidden());
    QVERIFY(!inRow<QPushButton>("showInFolder")->isHidden());
    // Hiding a button does not keep click() from working, so the empty list below shows that more
    // than the hiding stops the file from being opened.
    inRow<QPushButton>("open")->click();
    QVERIFY(opened.isEmpty());
}

void DownloadsTest::quittingAsksOnlyWhileDownloadsRun()
{
    // With nothing running the answer is yes straight away, and nobody is asked.
    QVERIFY(manager->confirmQuit(mainWindow.get()));
    QVERIFY(quitQuestions.isEmpty());
    QCOMPARE(DownloadManager::quitQuestion(2), QStringLiteral("2 downloads are in progress. Quit anyway?"));

    start(AttachmentServer::Rest::Hold);
    QVERIFY(waitForProgress());
    inRow<QPushButton>("pause")->click();
    QVERIFY(waitForStatus(QStringLiteral("Paused")));

    // A paused download is still one in progress.
    quitAnswer = false;
    QVERIFY(!manager->confirmQuit(mainWindow.get()));
    QCOMPARE(quitQuestions, QStringList{QStringLiteral("1 download is in progress. Quit anyway?")});
    // Answering No leaves the paused download as it was.
    QVERIFY(manager->hasRunningDownloads());

    quitAnswer = true;
    QVERIFY(manager->confirmQuit(mainWindow.get()));
    QCOMPARE(quitQuestions.size(), 2);
    // Answering Yes ends the downloads before the program quits, and this manager keeps no list,
    // so the partial file goes as well.
    QVERIFY(waitForStatus(QStringLiteral("Cancelled")));
    QVERIFY(!manager->hasRunningDownloads());
    QVERIFY(WaitUntil([&] { return Contents(saveFolder).isEmpty(); }, 10000));
}

void DownloadsTest::downloadWithoutAPressAsksFirst_data()
{
    QTest::addColumn<bool>("allow");
    QTest::newRow("allowed") << true;
    QTest::newRow("denied") << false;
}

void DownloadsTest::downloadWithoutAPressAsksFirst()
{
    QFETCH(bool, allow);
    activated = false;
    QSignalSpy taken(manager.get(), &DownloadManager::downloadTaken);
    server = std::make_unique<AttachmentServer>(AttachmentServer::Rest::Send);
    // The page's script clicks the link while loading, so the download begins without a press.
    server->html = "<html><body><a id=a href=/blob download>file</a>"
                   "<script>document.getElementById('a').click()</script></body></html>";

    allowAnswer = allow;
    page->page()->load(server->url(QStringLiteral("/page")));

    QVERIFY(WaitUntil([&] { return !taken.isEmpty(); }, 30000));
    QCOMPARE(allowQuestions, QStringList{QStringLiteral("127.0.0.1")});
    // Nothing went ahead while the question waited.
    QCOMPARE(whenAnswered.requests, 1);
    QCOMPARE(whenAnswered.proposed, 0);
    QVERIFY(!whenAnswered.window);
    QCOMPARE(taken.first().first().value<HtmlEngine *>(), static_cast<HtmlEngine *>(page.get()));
    if (allow) {
        QVERIFY(waitForStatus(QStringLiteral("Finished"), 30000));
        QCOMPARE(proposed.size(), 1);
    } else {
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first());
        QCOMPARE(requests.first()->state(), DownloadState::Cancelled);
        QVERIFY(proposed.isEmpty());
        QVERIFY(!manager->downloadsWindow());
    }
    // The answer holds for the page: a second download does not ask again.
    evaluateJavaScriptSync(page->page(), QStringLiteral("document.getElementById('a').click()"));
    QVERIFY(WaitUntil([&] { return requests.size() == 2; }, 30000));
    QCOMPARE(allowQuestions.size(), 1);
    // Allowed, the second download gets a save dialog of its own, which makes two. The answer
    // spares the permission question, not the choice of a path. Denied, no dialog was ever shown.
    QCOMPARE(proposed.size(), allow ? 2 : 0);
}

void DownloadsTest::manyDownloadsOnLoadAskOnce()
{
    activated = false;
    server = std::make_unique<AttachmentServer>(AttachmentServer::Rest::Send);
    // Each link has a different query, so the engine sees thirty separate addresses. The server
    // gives the attachment for all of them.
    server->html = "<html><body><script>for (let i = 0; i < 30; ++i) {"
                   "  const a = document.createElement('a'); a.href = '/blob?' + i; a.download = 'f' + i;"
                   "  document.body.appendChild(a); a.click(); }</script></body></html>";
    // Longer than usual, so that more downloads can pile up behind the one question. allowAnswer
    // is still false, so all of them are to be denied.
    allowDelay = 2000;
    page->page()->load(server->url(QStringLiteral("/page")));

    const auto allCancelled = [&] {
        return std::all_of(requests.cbegin(), requests.cend(), [](const auto &request) {
            // A download that has been deleted counts as not cancelled, because its state can no
            // longer be read.
            return request && request->state() == DownloadState::Cancelled;
        });
    };
    // all_of is true for an empty list, so the count from the answer is checked first. It starts
    // at -1 and is above 0 only after a question was answered for a real download.
    QVERIFY(WaitUntil([&] { return whenAnswered.requests > 0 && allCancelled(); }, 30000));
    // Any late ones come in and go the same way. (Chromium 102 lets a page
    // start ten downloads without a press of the person, not thirty.)
    WaitUntil([&] { return requests.size() == 30; }, 3000);
    QVERIFY(WaitUntil(allCancelled, 10000));
    // The engine holds the page's other downloads back while the first waits
    // for its answer; they then take that answer.
    qInfo("%lld downloads came in, %lld of them while the question was up", qlonglong(requests.size()),
        qlonglong(whenAnswered.requests));
    // One question for a single download would prove nothing, so there must have been at least
    // two.
    QVERIFY(requests.size() > 1);
    QCOMPARE(allowQuestions.size(), 1);
    QVERIFY(proposed.isEmpty());
    QVERIFY(!manager->downloadsWindow());
}

void DownloadsTest::pageSuppliedNameIsPlainTextShortenedInTheMiddle()
{
    // The name has 194 characters: 40 of markup and text, 150 times x, and the ending. It holds no
    // slash, so it stays one file name when joined to the folder.
    const QString name = QStringLiteral("<img src=x onerror=alert(1)><b>report<b>") + QString(150, QLatin1Char('x'))
        + QStringLiteral(".pdf");
    // A row can be made without a download, which is enough to see how it shows a name.
    DownloadRow row(nullptr, QDir(saveFolder).filePath(name), [](const QUrl &) { return true; });

    auto *label = row.findChild<QLabel *>(QStringLiteral("name"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->text().size() < name.size());
    QVERIFY(label->text().startsWith(QStringLiteral("<img src=x")));
    // The ending survives the shortening, so the person still sees what kind of file it is.
    QVERIFY(label->text().endsWith(QStringLiteral(".pdf")));
}

void DownloadsTest::anAddressTypedDownloadsWithoutAQuestion()
{
    // No press in the page: the address box, a favorite or the history loaded it.
    activated = false;
    start(AttachmentServer::Rest::Send);
    // Waits for either outcome, so a question that should not come fails the test at once and not
    // after the whole time limit.
    QVERIFY(WaitUntil([&] { return manager->downloadsWindow() || !allowQuestions.isEmpty(); }, 30000));
    QVERIFY(allowQuestions.isEmpty());
    QVERIFY(waitForStatus(QStringLiteral("Finished"), 30000));
    QVERIFY(allowQuestions.isEmpty());
    QCOMPARE(proposed.size(), 1);
}

void DownloadsTest::anUnfinishedDownloadKeepsItsPartialFileWhenTheProgramEnds()
{
    const QString kept = temporary->filePath(QStringLiteral("downloads.json"));
    // No list exists yet, so no row comes back that would need the function to start it, and an
    // empty one will do.
    manager->keepUnfinishedIn(kept, {});
    start(AttachmentServer::Rest::Hold);
    QVERIFY(waitForProgress());
    const QString partial = answer + QStringLiteral(".download");
    // Shows that the engine's partial file is there to be kept, which the check on the other name
    // further down depends on.
    QVERIFY(QFile::exists(partial));

    // As the program ends: the list is written, then the page, the manager
    // and the engine's profile go.
    manager->keepForLater();
    page.reset();
    manager.reset();
    profile.reset();
    server.reset();
    // The engine may clear away its own files after its profile is gone. The wait makes sure the
    // check comes after that.
    QTest::qWait(500);

    const QString unfinished = answer + QStringLiteral(".unfinished");
    QVERIFY(QFile::exists(unfinished));
    // How much was written by then varies, so only an empty file is ruled out.
    QVERIFY(QFileInfo(unfinished).size() > 0);
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QList<KeptDownload>> list = ParseKeptDownloads(file.readAll());
    QVERIFY(list);
    QCOMPARE(list->size(), 1);
    QCOMPARE(list->first().path, answer);
    QCOMPARE(list->first().partialPath, unfinished);
    QVERIFY(list->first().received > 0);
    // The total comes from the length the server announced and not from what arrived, so it is the
    // full 2097152 bytes.
    QCOMPARE(list->first().total, qint64(2 * 1024 * 1024));
}

VANTREEL_TEST_MAIN(DownloadsTest)
#include "test_downloads.moc"
