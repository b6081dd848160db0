#include "TestApplication.h"

#include "FakeDownload.h"
#include "FakeEngine.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadRow.h"
#include "downloads/DownloadsWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
const QUrl FileUrl(QStringLiteral("http://files.test/blob.dat"));

void Touch(const QString &path, const QByteArray &bytes = "partial")
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
} // namespace

Q_DECLARE_METATYPE(DownloadState)
Q_DECLARE_METATYPE(DownloadInterruption)

// The download manager's own rules, with the engine played by the test: which
// downloads are one and the same, what Retry asks of the engine, when the
// partial file goes, and what the row says. The real engine's side is in
// test_downloads.
class DownloadManagerTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theEngineStartingADownloadOverKeepsItsRow_data();
    void theEngineStartingADownloadOverKeepsItsRow();
    void retryContinuesWhatTheEngineCanContinue();
    void retryStartsACancelledDownloadAgainInTheSameRow();
    void partialFileStaysOnlyWhileRetryCanContinue_data();
    void partialFileStaysOnlyWhileRetryCanContinue();
    void interruptionIsShownInWords_data();
    void interruptionIsShownInWords();
    void theQuestionNamesThePageThatAskedOnce();

private:
    // Offers download as the profile's signal would, with a press of the
    // person unless the test says otherwise.
    void offer(FakeDownload &download);
    DownloadRow *row(int index = 0) const { return manager->downloadsWindow()->rows().value(index); }
    QString status() const { return row()->findChild<QLabel *>(QStringLiteral("status"))->text(); }
    QPushButton *button(const char *name) const { return row()->findChild<QPushButton *>(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> folder;
    QString chosen;
    QStringList proposed;
    QStringList allowQuestions;
    bool allowAnswer = true;
    bool activated = true;
    std::unique_ptr<DownloadManager> manager;
};

void DownloadManagerTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    chosen = folder->filePath(QStringLiteral("chosen.dat"));
    proposed.clear();
    allowQuestions.clear();
    allowAnswer = true;
    activated = true;
    DownloadManager::Questions questions;
    questions.askForPath = [this](QWidget *, const QString &path) {
        proposed << path;
        return chosen;
    };
    questions.allowDownloads = [this](QWidget *, const QString &host, std::function<void(bool)> answer) {
        allowQuestions << host;
        answer(allowAnswer);
    };
    questions.confirmQuit = [](QWidget *, const QString &) { return true; };
    manager = std::make_unique<DownloadManager>(std::move(questions), [](const QUrl &) { return true; });
}

void DownloadManagerTest::cleanup()
{
    manager.reset();
    folder.reset();
}

void DownloadManagerTest::offer(FakeDownload &download)
{
    manager->offer(&download, nullptr, [this] { return activated; });
}

void DownloadManagerTest::theEngineStartingADownloadOverKeepsItsRow_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("profile");
    QTest::addColumn<DownloadState>("firstBecame");
    QTest::addColumn<bool>("same");
    QTest::newRow("running, same number") << 1u << 0 << DownloadState::InProgress << true;
    QTest::newRow("running, another number") << 2u << 0 << DownloadState::InProgress << false;
    QTest::newRow("running, same number of another profile") << 1u << 1 << DownloadState::InProgress << false;
    QTest::newRow("completed, same number") << 1u << 0 << DownloadState::Completed << false;
}

void DownloadManagerTest::theEngineStartingADownloadOverKeepsItsRow()
{
    QFETCH(quint32, id);
    QFETCH(int, profile);
    QFETCH(DownloadState, firstBecame);
    QFETCH(bool, same);
    FakeDownload first(FileUrl, 1);
    offer(first);
    QCOMPARE(first.accepted, 1);
    QCOMPARE(first.path(), chosen);
    if (firstBecame != DownloadState::InProgress)
        first.become(firstBecame);

    // The engine makes a new object when it starts a failed download over;
    // the old one is left as it was.
    FakeDownload second(FileUrl, id, nullptr, profile);
    offer(second);

    QCOMPARE(second.accepted, 1);
    QCOMPARE(second.path(), chosen);
    QCOMPARE(proposed.size(), same ? 1 : 2);
    QCOMPARE(manager->downloadsWindow()->rows().size(), same ? 1 : 2);
    QCOMPARE(row()->download(), &second);
    if (same) {
        // The row's buttons act on the new object, and only it counts.
        button("cancel")->click();
        QCOMPARE(second.cancelled, 1);
        QCOMPARE(first.cancelled, 0);
        QVERIFY(!manager->hasRunningDownloads());
    }
}

void DownloadManagerTest::retryContinuesWhatTheEngineCanContinue()
{
    FakeDownload download(FileUrl);
    offer(download);
    download.receive(100, 1000);
    download.become(DownloadState::Interrupted, DownloadInterruption::NetworkDisconnected);
    QVERIFY(!button("retry")->isHidden());
    QVERIFY(!manager->hasRunningDownloads());

    button("retry")->click();

    QCOMPARE(download.resumed, 1);
    QCOMPARE(download.startedAgain, 0);
    QVERIFY(row()->running());
    QVERIFY(manager->hasRunningDownloads());
    QVERIFY(button("retry")->isHidden());
}

void DownloadManagerTest::retryStartsACancelledDownloadAgainInTheSameRow()
{
    FakeDownload download(FileUrl);
    offer(download);
    download.receive(100, 1000);
    button("cancel")->click();
    QCOMPARE(download.cancelled, 1);
    QCOMPARE(status(), QStringLiteral("Cancelled"));

    button("retry")->click();
    QCOMPARE(download.startedAgain, 1);
    QCOMPARE(download.resumed, 0);

    // Another address is a download of its own, with its question.
    FakeDownload other(QUrl(QStringLiteral("http://files.test/other.dat")), 7);
    offer(other);
    QCOMPARE(proposed.size(), 2);
    QCOMPARE(manager->downloadsWindow()->rows().size(), 2);

    // The engine raises the one started again as a new download: it goes
    // where the person chose before, without asking, in the same row.
    FakeDownload again(FileUrl, 8);
    offer(again);
    QCOMPARE(again.accepted, 1);
    QCOMPARE(again.path(), chosen);
    QCOMPARE(proposed.size(), 2);
    QCOMPARE(manager->downloadsWindow()->rows().size(), 2);
    QCOMPARE(row(1)->download(), &again);
    QVERIFY(row(1)->running());

    // Only once: the next request for the address asks again.
    FakeDownload later(FileUrl, 9);
    offer(later);
    QCOMPARE(proposed.size(), 3);
}

void DownloadManagerTest::partialFileStaysOnlyWhileRetryCanContinue_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("someoneElses");
    QTest::addColumn<bool>("kept");
    QTest::newRow("interrupted, the engine can continue") << QStringLiteral("interrupt") << false << true;
    QTest::newRow("interrupted, the engine gave up") << QStringLiteral("give up") << false << false;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << false << false;
    QTest::newRow("interrupted, then the list cleared") << QStringLiteral("clear list") << false << false;
    QTest::newRow("interrupted, then the manager ends") << QStringLiteral("end") << false << false;
    QTest::newRow("cancelled, the partial file was there before") << QStringLiteral("cancel") << true << true;
}

void DownloadManagerTest::partialFileStaysOnlyWhileRetryCanContinue()
{
    QFETCH(QString, ending);
    QFETCH(bool, someoneElses);
    QFETCH(bool, kept);
    const QString partial = chosen + QStringLiteral(".download");
    if (someoneElses)
        Touch(partial, "another program's");
    FakeDownload download(FileUrl);
    offer(download);
    Touch(partial);

    if (ending == QLatin1String("cancel")) {
        button("cancel")->click();
    } else {
        download.become(DownloadState::Interrupted, DownloadInterruption::NetworkFailed);
        QVERIFY(QFile::exists(partial));
        if (ending == QLatin1String("give up"))
            download.become(DownloadState::Interrupted, DownloadInterruption::NetworkFailed, true);
        else if (ending == QLatin1String("clear list"))
            manager->downloadsWindow()->findChild<QPushButton *>(QStringLiteral("clearList"))->click();
        else if (ending == QLatin1String("end"))
            manager.reset();
    }

    QCOMPARE(QFile::exists(partial), kept);
    if (ending == QLatin1String("clear list")) {
        // The engine keeps its own copy until told.
        QCOMPARE(download.cancelled, 1);
        QVERIFY(manager->downloadsWindow()->rows().isEmpty());
    }
}

void DownloadManagerTest::interruptionIsShownInWords_data()
{
    QTest::addColumn<DownloadInterruption>("reason");
    QTest::addColumn<QString>("words");
    QTest::newRow("the engine's words") << DownloadInterruption::NetworkDisconnected
                                        << QStringLiteral("The network connection has been terminated");
    QTest::newRow("one the engine has no words for")
        << DownloadInterruption::ServerContentLengthMismatch
        << QStringLiteral(
               "The connection closed before the whole file arrived (the server sent less than it announced)");
    QTest::newRow("the browser closed") << DownloadInterruption::UserShutdown
                                        << QStringLiteral("The browser was closed");
    QTest::newRow("a number no name covers")
        << static_cast<DownloadInterruption>(99) << QStringLiteral("Unknown error (99)");
}

void DownloadManagerTest::interruptionIsShownInWords()
{
    QFETCH(DownloadInterruption, reason);
    QFETCH(QString, words);
    FakeDownload download(FileUrl);
    offer(download);
    download.receive(300, 1000);

    download.become(DownloadState::Interrupted, reason);

    QCOMPARE(status(), QStringLiteral("Interrupted: ") + words);
    QVERIFY(!button("retry")->isHidden());
    QVERIFY(!button("cancel")->isHidden());
    QVERIFY(button("pause")->isHidden());
    // Once the engine gives up there is nothing left to cancel.
    download.become(DownloadState::Interrupted, reason, true);
    QVERIFY(button("cancel")->isHidden());
    QVERIFY(!button("retry")->isHidden());
}

void DownloadManagerTest::theQuestionNamesThePageThatAskedOnce()
{
    qRegisterMetaType<HtmlEngine *>();
    activated = false;
    QSignalSpy taken(manager.get(), &DownloadManager::downloadTaken);
    FakeEngine page;
    page.documentLoaded = true;
    FakeEngine otherPage;
    otherPage.documentLoaded = true;

    FakeDownload first(FileUrl, 1, &page);
    offer(first);
    FakeDownload second(FileUrl, 2, &page);
    offer(second);
    FakeDownload fromAnotherPage(FileUrl, 3, &otherPage);
    offer(fromAnotherPage);
    // Without a page (or one that shows nothing yet) the file's own host is named.
    FakeDownload withoutAPage(FileUrl, 4);
    offer(withoutAPage);

    QCOMPARE(allowQuestions,
        (QStringList{QStringLiteral("page.test"), QStringLiteral("page.test"), QStringLiteral("files.test")}));
    QCOMPARE(proposed.size(), 4);
    QVERIFY(WaitUntil([&] { return taken.size() == 3; }, 5000));
    QTest::qWait(50);
    QCOMPARE(taken.size(), 3);
    QCOMPARE(taken.at(0).first().value<HtmlEngine *>(), &page);
    QCOMPARE(taken.at(1).first().value<HtmlEngine *>(), &page);
    QCOMPARE(taken.at(2).first().value<HtmlEngine *>(), &otherPage);

    // A denied page's downloads are cancelled, and still handed over.
    allowAnswer = false;
    FakeEngine deniedPage;
    FakeDownload denied(FileUrl, 5, &deniedPage);
    offer(denied);
    QCOMPARE(denied.cancelled, 1);
    QCOMPARE(proposed.size(), 4);
    QVERIFY(WaitUntil([&] { return taken.size() == 4; }, 5000));
    QCOMPARE(taken.last().first().value<HtmlEngine *>(), &deniedPage);
}

VANTREEL_TEST_MAIN(DownloadManagerTest)
#include "test_download_manager.moc"
