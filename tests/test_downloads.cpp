#include "TestApplication.h"

#include "downloads/DownloadManager.h"
#include "downloads/DownloadRow.h"
#include "downloads/DownloadsWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

namespace {

// Serves a 2 MB attachment named blob.bin at any path. Every answer announces
// the whole length and sends the first half at once; the rest is held back,
// sent, or never sent because the connection is closed, as the test says.
class AttachmentServer final : public QObject {
public:
    enum class Rest { Hold, Send, Drop };

    explicit AttachmentServer(Rest rest)
        : body(2 * 1024 * 1024, Qt::Uninitialized)
        , m_rest(rest)
    {
        QRandomGenerator random(20261216);
        random.fillRange(reinterpret_cast<quint32 *>(body.data()), body.size() / int(sizeof(quint32)));
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("cannot listen on loopback");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (socket->bytesAvailable() > 0)
                    answer(socket);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/blob").arg(m_server.serverPort())); }

    // Applies to the answers held back so far as well.
    void setRest(Rest rest)
    {
        m_rest = rest;
        const auto held = std::exchange(m_held, {});
        for (const QPointer<QTcpSocket> &socket : held) {
            if (socket)
                finish(socket);
        }
    }

    QByteArray body;
    int requests = 0;

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        ++requests;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                      "Content-Disposition: attachment; filename=\"blob.bin\"\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body.left(body.size() / 2));
        finish(socket);
    }

    void finish(QTcpSocket *socket)
    {
        switch (m_rest) {
        case Rest::Hold: m_held << socket; return;
        case Rest::Send: socket->write(body.mid(body.size() / 2)); break;
        case Rest::Drop: break;
        }
        // Closes once everything written has gone out.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Rest m_rest;
    QList<QPointer<QTcpSocket>> m_held;
};

using Folder = QMap<QString, QByteArray>; // file name -> SHA-256 of its bytes

QByteArray Checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

Folder Contents(const QString &path)
{
    Folder folder;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        folder.insert(name, file.open(QIODevice::ReadOnly) ? Checksum(file.readAll()) : QByteArray("unreadable"));
    }
    return folder;
}

const QByteArray OldFile = "what was there before";
const QByteArray StalePartial = "another program's partial file";

} // namespace

// The download manager against the real engine: an off-the-record profile
// whose downloads are handed to the manager, as the program does.
class DownloadsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedFileArrivesWhole_data();
    void savedFileArrivesWhole();
    void cancelHalfwayLeavesNoPartialFile_data();
    void cancelHalfwayLeavesNoPartialFile();
    void droppedConnectionShowsWhyAndLeavesNoPartialFile_data();
    void droppedConnectionShowsWhyAndLeavesNoPartialFile();
    void cancellingTheDialogCancelsTheDownload();
    void pageSuppliedNameIsPlainTextShortenedInTheMiddle();

private:
    void addBeforeColumns();
    void start(AttachmentServer::Rest rest, const Folder &before = {});
    bool waitForProgress();
    DownloadRow *row() const;
    template <typename T> T *inRow(const char *name) const { return row()->findChild<T *>(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> temporary;
    QString saveFolder, engineFolder;
    std::unique_ptr<AttachmentServer> server;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<DownloadManager> manager;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEnginePage> page;

    QString answer;
    QStringList proposed;
    QList<QWidget *> dialogParents;
    QList<QUrl> opened;
    QList<QPointer<QWebEngineDownloadRequest>> requests;
};

void DownloadsTest::init()
{
    temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary->isValid());
    saveFolder = temporary->filePath(QStringLiteral("chosen"));
    engineFolder = temporary->filePath(QStringLiteral("engine-default"));
    QVERIFY(QDir().mkpath(saveFolder));
    QVERIFY(QDir().mkpath(engineFolder));
    answer = QDir(saveFolder).filePath(QStringLiteral("blob.bin"));
    proposed.clear();
    dialogParents.clear();
    opened.clear();
    requests.clear();

    mainWindow = std::make_unique<QWidget>();
    manager = std::make_unique<DownloadManager>(
        [this](QWidget *parent, const QString &proposedPath) {
            dialogParents << parent;
            proposed << proposedPath;
            return answer;
        },
        [this](const QUrl &url) {
            opened << url;
            return true;
        });
    profile = std::make_unique<QWebEngineProfile>();
    profile->setDownloadPath(engineFolder);
    connect(profile.get(), &QWebEngineProfile::downloadRequested, manager.get(),
        [this](QWebEngineDownloadRequest *download) {
            requests << download;
            manager->offer(download, mainWindow.get());
        });
    page = std::make_unique<QWebEnginePage>(profile.get());
}

void DownloadsTest::cleanup()
{
    page.reset();
    profile.reset();
    manager.reset();
    mainWindow.reset();
    server.reset();
    temporary.reset();
}

void DownloadsTest::start(AttachmentServer::Rest rest, const Folder &before)
{
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        QFile existing(QDir(saveFolder).filePath(file.key()));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(file.value());
    }
    server = std::make_unique<AttachmentServer>(rest);
    page->load(server->url());
}

bool DownloadsTest::waitForProgress()
{
    return WaitUntil(
        [this] {
            auto *window = manager->downloadsWindow();
            auto *bar = window && !window->rows().isEmpty() ? inRow<QProgressBar>("progress") : nullptr;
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
    QTest::newRow("over an existing file the person chose to replace")
        << Folder{{QStringLiteral("blob.bin"), OldFile}, {QStringLiteral("blob.bin.download"), StalePartial}};
}

void DownloadsTest::savedFileArrivesWhole_data()
{
    addBeforeColumns();
}

void DownloadsTest::savedFileArrivesWhole()
{
    QFETCH(Folder, before);
    start(AttachmentServer::Rest::Hold, before);

    QVERIFY2(waitForProgress(), "the row showed no progress while half the file was in");
    QCOMPARE(proposed.size(), 1);
    QVERIFY(manager->downloadsWindow()->isVisible());
    QVERIFY(inRow<QProgressBar>("progress")->text().contains(QStringLiteral(" of ")));
    QVERIFY(!inRow<QPushButton>("cancel")->isHidden());
    QVERIFY(inRow<QPushButton>("open")->isHidden());
    QVERIFY(manager->hasRunningDownloads());

    // Closing the window does not stop the download.
    manager->downloadsWindow()->close();
    server->setRest(AttachmentServer::Rest::Send);

    Folder expected;
    expected.insert(QStringLiteral("blob.bin"), Checksum(server->body));
    if (before.contains(QStringLiteral("blob.bin.download")))
        expected.insert(QStringLiteral("blob.bin.download"), Checksum(StalePartial));
    QVERIFY(WaitUntil([&] { return inRow<QLabel>("status")->text() == QStringLiteral("Finished"); }, 30000));
    QVERIFY(WaitUntil([&] { return Contents(saveFolder) == expected; }, 10000));
    QCOMPARE(Contents(saveFolder), expected);
    QCOMPARE(Contents(engineFolder), Folder{});

    auto *bar = inRow<QProgressBar>("progress");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!manager->hasRunningDownloads());
    QVERIFY(inRow<QPushButton>("cancel")->isHidden());
    inRow<QPushButton>("open")->click();
    inRow<QPushButton>("showInFolder")->click();
    QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(answer), QUrl::fromLocalFile(saveFolder)}));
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

    inRow<QPushButton>("cancel")->click();

    QVERIFY(WaitUntil([&] { return inRow<QLabel>("status")->text() == QStringLiteral("Cancelled"); }, 10000));
    Folder expected;
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        expected.insert(file.key(), Checksum(file.value()));
    QVERIFY(WaitUntil([&] { return Contents(saveFolder) == expected; }, 10000));
    QCOMPARE(Contents(saveFolder), expected);
    QVERIFY(inRow<QPushButton>("cancel")->isHidden());
    QVERIFY(inRow<QPushButton>("open")->isHidden());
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
    QVERIFY2(!status.contains(QStringLiteral("cancel"), Qt::CaseInsensitive), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("connection"), Qt::CaseInsensitive)
            || status.contains(QStringLiteral("network"), Qt::CaseInsensitive),
        qPrintable(status));
    // Asked once, shown once, however often the engine started over.
    QCOMPARE(proposed.size(), 1);
    QCOMPARE(manager->downloadsWindow()->rows().size(), 1);
    QVERIFY(inRow<QPushButton>("cancel")->isHidden());
    QVERIFY(inRow<QPushButton>("open")->isHidden());

    Folder expected;
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        expected.insert(file.key(), Checksum(file.value()));
    QVERIFY(WaitUntil([&] { return Contents(saveFolder) == expected; }, 10000));
    QCOMPARE(Contents(saveFolder), expected);
}

void DownloadsTest::cancellingTheDialogCancelsTheDownload()
{
    answer.clear();
    start(AttachmentServer::Rest::Send);

    QVERIFY(WaitUntil([&] { return !requests.isEmpty(); }, 30000));
    QVERIFY(requests.first());
    QCOMPARE(requests.first()->state(), QWebEngineDownloadRequest::DownloadCancelled);
    QCOMPARE(proposed,
        QStringList{QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                        .filePath(QStringLiteral("blob.bin"))});
    QCOMPARE(dialogParents, QList<QWidget *>{mainWindow.get()});
    QVERIFY(!manager->downloadsWindow());
    QCOMPARE(Contents(saveFolder), Folder{});
    QCOMPARE(Contents(engineFolder), Folder{});
}

void DownloadsTest::pageSuppliedNameIsPlainTextShortenedInTheMiddle()
{
    const QString name = QStringLiteral("<img src=x onerror=alert(1)><b>report<b>") + QString(150, QLatin1Char('x'))
        + QStringLiteral(".pdf");
    DownloadRow row(nullptr, QDir(saveFolder).filePath(name), [](const QUrl &) { return true; });

    auto *label = row.findChild<QLabel *>(QStringLiteral("name"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->text().size() < name.size());
    QVERIFY(label->text().startsWith(QStringLiteral("<img src=x")));
    QVERIFY(label->text().endsWith(QStringLiteral(".pdf")));
}

VANTREEL_TEST_MAIN(DownloadsTest)
#include "test_downloads.moc"
