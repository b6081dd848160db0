/*
 * Runs DownloadManager against FakeDownload and FakeEngine objects whose state the tests change by
 * hand, so the outcome of each step can be checked without a network. init() makes a temporary
 * folder and, through makeManager(), a manager whose questions are answered from members of the
 * test object. A test passes downloads in through offer(), moves them on with receive() and
 * become(), and then reads counters on the fakes, the recorded questions and the row widgets,
 * which are found by object name. The fakes are locals of the test functions, so they are gone
 * before cleanup() ends the manager, except where a test ends the manager itself.
 */
#include "TestApplication.h"

#include "FakeDownload.h"
#include "FakeEngine.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadRow.h"
#include "downloads/DownloadsWindow.h"
#include "downloads/KeptDownloads.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
// Many fakes share this address on purpose: it lets the tests show when the address alone is not
// enough to make two downloads the same. Its host, files.test, is also what the permission
// question names when there is no page.
const QUrl FileUrl(QStringLiteral("http://files.test/blob.dat"));

// Opening with WriteOnly empties a file that is already there, so a second call replaces the first
// one's bytes. A file that cannot be opened is passed over silently and shows up only in a later
// check that it exists.
void Touch(const QString &path, const QByteArray &bytes = "partial")
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
} // namespace

// Test data columns keep their values by metatype, which addColumn and QFETCH look up for these
// enums.
Q_DECLARE_METATYPE(DownloadState)
Q_DECLARE_METATYPE(DownloadInterruption)

// The download manager's own rules, with the engine played by the test: which
// downloads are one and the same, what Retry asks of the engine, when the
// partial file goes, and what the row says. The real engine's side is in
// test_downloads.
class DownloadManagerTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each row
    // of its data, so rows do not share a folder or a manager. The functions ending in _data only
    // supply those rows.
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
    void anAddressThePersonGaveDownloadsWithoutAQuestion();
    void rowReadsAsOneNamedItemWithItsState();
    void keysGoThroughTheRowsAsTheyStandAndAnEmptyListSaysSo();
    void aNewDownloadLeavesTheFocusWhereItIs();
    void rowNamesTheFileTheEngineSavesTo();
    void aFolderThatCannotTakeTheFileIsSaidAndAskedAgain();
    void downloadsUnfinishedAtTheEndComeBackAtTheNextStart();

private:
    // Offers download as the profile's signal would, with a press of the
    // person unless the test says otherwise.
    void offer(FakeDownload &download);
    // New downloads go on top, so index 0 is the latest one given a row. The window must exist
    // already. An index past the end gives null, which status() and button() would then
    // dereference, so check the number of rows first when it is in doubt.
    DownloadRow *row(int index = 0) const { return manager->downloadsWindow()->rows().value(index); }
    QString status(int index = 0) const
    {
        return row(index)->findChild<QLabel *>(QStringLiteral("status"))->text();
    }
    // The name is the button's object name, not its text, so it stays the same when the text
    // changes, as it does from Pause to Resume. An unknown name gives null.
    QPushButton *button(const char *name, int index = 0) const
    {
        return row(index)->findChild<QPushButton *>(QLatin1String(name));
    }
    // Kept apart from init() so that a test can end one manager and make another over the same
    // folder, as a restart of the program would.
    void makeManager();

    // Holds all the files the tests write. Deleting it removes the folder with whatever is left
    // inside.
    std::unique_ptr<QTemporaryDir> folder;
    // The path the save dialog answers with. Change it before an offer to give the next download a
    // file of its own.
    QString chosen;
    // The paths put to the save dialog, in order. Its size is the number of times the dialog was
    // shown, which is how tests prove that a question was or was not asked.
    QStringList proposed;
    // The hosts named in permission questions, one entry for each question asked.
    QStringList allowQuestions;
    // The save dialog's answers in turn; chosen once they are used up.
    QStringList answers;
    QStringList problems;
    bool allowAnswer = true;
    // Read when the manager calls the function it got in offer(), not when the download is made.
    // False stands for a download no press of the person led to.
    bool activated = true;
    // Declared last, so it is destroyed before the members that its callbacks use.
    std::unique_ptr<DownloadManager> manager;
};

// One test object serves all the test functions, so each value a test may have changed is set back
// here before the next one runs.
void DownloadManagerTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    chosen = folder->filePath(QStringLiteral("chosen.dat"));
    proposed.clear();
    allowQuestions.clear();
    answers.clear();
    problems.clear();
    allowAnswer = true;
    activated = true;
    makeManager();
}

// The callbacks capture this and read the members when they are called, so a test can change
// chosen, answers or allowAnswer after the manager is made.
void DownloadManagerTest::makeManager()
{
    DownloadManager::Questions questions;
    // The path is recorded before the answer is picked. With answers = {missing, QString()} the
    // first dialog gives the missing path, the second is cancelled by the empty string, and a
    // third would give chosen.
    questions.askForPath = [this](QWidget *, const QString &path) {
        proposed << path;
        return answers.isEmpty() ? chosen : answers.takeFirst();
    };
    questions.tellProblem = [this](QWidget *, const QString &message) { problems << message; };
    questions.allowDownloads = [this](QWidget *, const QString &host, std::function<void(bool)> answer) {
        allowQuestions << host;
        // Answered before the callback returns, so a test can look at the download straight after
        // offer() without running the event loop.
        answer(allowAnswer);
    };
    questions.confirmQuit = [](QWidget *, const QString &) { return true; };
    // The second argument opens addresses for the manager; here it reports success and opens
    // nothing.
    manager = std::make_unique<DownloadManager>(std::move(questions), [](const QUrl &) { return true; });
}

void DownloadManagerTest::cleanup()
{
    // The manager goes first because ending it can still remove partial files, which needs the
    // folder to be there.
    manager.reset();
    folder.reset();
}

void DownloadManagerTest::offer(FakeDownload &download)
{
    manager->offer(&download, nullptr, [this] { return activated; });
}

void DownloadManagerTest::theEngineStartingADownloadOverKeepsItsRow_data()
{
    // A streamed value must have exactly the column's type, hence 1u for quint32 in the rows
    // below.
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("profile");
    QTest::addColumn<DownloadState>("firstBecame");
    QTest::addColumn<bool>("same");
    // The row is kept only when the number and the profile both match and the earlier download has
    // not completed. The other three rows change one of these conditions each, and each gives a
    // second row in the list.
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
    // A fake starts out in progress, so only another state has to be set.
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
    // Holds in both cases for different reasons: the one row was handed over to the new object, or
    // a second row was put on top of the first.
    QCOMPARE(row()->download(), &second);
    if (same) {
        // The row's buttons act on the new object, and only it counts.
        button("cancel")->click();
        QCOMPARE(second.cancelled, 1);
        QCOMPARE(first.cancelled, 0);
        // The first object still says it is in progress, as nothing ended it. This fails if the
        // manager goes on counting an object that its row has let go.
        QVERIFY(!manager->hasRunningDownloads());
    }
}

void DownloadManagerTest::retryContinuesWhatTheEngineCanContinue()
{
    FakeDownload download(FileUrl);
    offer(download);
    download.receive(100, 1000);
    download.become(DownloadState::Interrupted, DownloadInterruption::NetworkDisconnected);
    // isHidden() tells whether the button itself was hidden, whatever the state of the window
    // around it. isVisible() would also be false whenever the window is not on the screen.
    QVERIFY(!button("retry")->isHidden());
    QVERIFY(!manager->hasRunningDownloads());

    button("retry")->click();

    // The interruption left something to continue, so the same object is resumed. No new download
    // has to be offered, and the row runs again at once.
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
    // A cancelled download has nothing to continue, so Retry takes the other way: the engine is
    // told to start it again and the row waits for the new object.
    QCOMPARE(download.resumed, 0);

    // Another address is a download of its own, with its question.
    FakeDownload other(QUrl(QStringLiteral("http://files.test/other.dat")), 7);
    offer(other);
    // This one is offered while the restart is still awaited. It must not be mistaken for it, so
    // the waiting row has to match on the address and not simply take the next download that
    // comes.
    QCOMPARE(proposed.size(), 2);
    QCOMPARE(manager->downloadsWindow()->rows().size(), 2);

    // The engine raises the one started again as a new download: it goes
    // where the person chose before, without asking, in the same row.
    FakeDownload again(FileUrl, 8);
    // The number is 8, not the first download's, so the match cannot rest on the number either.
    offer(again);
    QCOMPARE(again.accepted, 1);
    QCOMPARE(again.path(), chosen);
    QCOMPARE(proposed.size(), 2);
    QCOMPARE(manager->downloadsWindow()->rows().size(), 2);
    // The row keeps its place when it gets a new object: the other download was added on top at
    // index 0, and this one stays at 1.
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
    // True when the partial file was there before the download began, so that it belongs to
    // somebody else and must be left alone.
    QTest::addColumn<bool>("someoneElses");
    QTest::addColumn<bool>("kept");
    QTest::newRow("interrupted, the engine can continue") << QStringLiteral("interrupt") << false << true;
    QTest::newRow("interrupted, the engine gave up") << QStringLiteral("give up") << false << false;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << false << false;
    QTest::newRow("interrupted, then the list cleared") << QStringLiteral("clear list") << false << false;
    // This manager was never given a file to keep its list in, so an interrupted download ends
    // with it and its partial file has no further use.
    QTest::newRow("interrupted, then the manager ends") << QStringLiteral("end") << false << false;
    QTest::newRow("cancelled, the partial file was there before") << QStringLiteral("cancel") << true << true;
}

void DownloadManagerTest::partialFileStaysOnlyWhileRetryCanContinue()
{
    QFETCH(QString, ending);
    QFETCH(bool, someoneElses);
    QFETCH(bool, kept);
    // The engine writes to the chosen path with .download added, here chosen.dat.download, until
    // the file is whole.
    const QString partial = chosen + QStringLiteral(".download");
    if (someoneElses)
        Touch(partial, "another program's");
    FakeDownload download(FileUrl);
    offer(download);
    // Written after the offer, because whether the file existed before the download was taken on
    // decides who owns it. In the row where it was there already this replaces its bytes, so the
    // test checks that the file exists and not what it holds.
    Touch(partial);

    if (ending == QLatin1String("cancel")) {
        button("cancel")->click();
    } else {
        download.become(DownloadState::Interrupted, DownloadInterruption::NetworkFailed);
        // An interruption alone removes nothing. Without this check the rows that expect the file
        // to go could pass because it went too early.
        QVERIFY(QFile::exists(partial));
        if (ending == QLatin1String("give up"))
            download.become(DownloadState::Interrupted, DownloadInterruption::NetworkFailed, true);
        else if (ending == QLatin1String("clear list"))
            manager->downloadsWindow()->findChild<QPushButton *>(QStringLiteral("clearList"))->click();
        else if (ending == QLatin1String("end"))
            manager.reset();
    }

    QCOMPARE(QFile::exists(partial), kept);
    // After the ending "end" the manager is null, so it may be used only inside this branch.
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
    // A number outside the enum's names must still give a readable status, with the number in it:
    // 99 becomes "Unknown error (99)".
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
    // Cancel stays while the engine could still continue, since there is a partial file to give
    // up.
    QVERIFY(!button("cancel")->isHidden());
    QVERIFY(button("pause")->isHidden());
    // Once the engine gives up there is nothing left to cancel.
    download.become(DownloadState::Interrupted, reason, true);
    QVERIFY(button("cancel")->isHidden());
    QVERIFY(!button("retry")->isHidden());
}

void DownloadManagerTest::theQuestionNamesThePageThatAskedOnce()
{
    // Lets the spy store the signal's engine pointer in a QVariant and the checks below read it
    // back.
    qRegisterMetaType<HtmlEngine *>();
    activated = false;
    QSignalSpy taken(manager.get(), &DownloadManager::downloadTaken);
    FakeEngine page;
    // A page that has loaded a document is named by its own host, page.test. Without this the
    // question would name the host of the file.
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

    // Four downloads give three questions: the page's second download reuses its first answer.
    // page.test stands here twice because the two fake pages have the same host, which shows that
    // the answer belongs to the page and not to the host.
    QCOMPARE(allowQuestions,
        (QStringList{QStringLiteral("page.test"), QStringLiteral("page.test"), QStringLiteral("files.test")}));
    QCOMPARE(proposed.size(), 4);
    QVERIFY(WaitUntil([&] { return taken.size() == 3; }, 5000));
    // The wait gives a fourth signal time to arrive. There must be none, since the last download
    // had no page to hand over.
    QTest::qWait(50);
    QCOMPARE(taken.size(), 3);
    QCOMPARE(taken.at(0).first().value<HtmlEngine *>(), &page);
    QCOMPARE(taken.at(1).first().value<HtmlEngine *>(), &page);
    QCOMPARE(taken.at(2).first().value<HtmlEngine *>(), &otherPage);

    // A denied page's downloads are cancelled, and still handed over.
    allowAnswer = false;
    // A new page is needed, as the other two have been allowed already and would not be asked
    // about again. It has loaded nothing, which is the usual state of a page opened just for a
    // download.
    FakeEngine deniedPage;
    FakeDownload denied(FileUrl, 5, &deniedPage);
    offer(denied);
    QCOMPARE(denied.cancelled, 1);
    QCOMPARE(proposed.size(), 4);
    QVERIFY(WaitUntil([&] { return taken.size() == 4; }, 5000));
    QCOMPARE(taken.last().first().value<HtmlEngine *>(), &deniedPage);
}

void DownloadManagerTest::anAddressThePersonGaveDownloadsWithoutAQuestion()
{
    activated = false;
    FakeEngine page;
    page.documentLoaded = true;
    // With activated false this flag alone is what spares the first download the question.
    page.addressNavigation = true;
    FakeDownload typed(FileUrl, 1, &page);
    offer(typed);
    QVERIFY(allowQuestions.isEmpty());
    QCOMPARE(typed.accepted, 1);

    // The address answers for its own download only: the page's next one asks.
    FakeDownload pagesOwn(FileUrl, 2, &page);
    offer(pagesOwn);
    QCOMPARE(allowQuestions, QStringList{QStringLiteral("page.test")});
}

void DownloadManagerTest::rowReadsAsOneNamedItemWithItsState()
{
    FakeDownload download(FileUrl);
    offer(download);
    download.receive(250, 1000);
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(row());
    QVERIFY(item);
    // Not a frame: a screen reader takes a frame for a window and reads none of it.
    QCOMPARE(item->role(), QAccessible::Grouping);
    // Asks the accessibility layer for the name, which is what a screen reader would get, and not
    // for the widget's text.
    const auto name = [](QObject *object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); };
    auto *icon = row()->findChild<QLabel *>(QStringLiteral("stateIcon"));
    // The steps run in order on one download and each builds on the state the one before left. The
    // same button pauses and resumes, so clicking it in two steps running brings the row back to
    // Downloading. The share stays at 25% because 250 of 1000 bytes are in until the last step.
    const struct {
        std::function<void()> step;
        QString item;
        QString pause; // empty when hidden
        bool icon;
    } steps[] = {
        {[] {}, QStringLiteral("chosen.dat, Downloading, 25%"), QStringLiteral("Pause chosen.dat"), false},
        {[&] { button("pause")->click(); }, QStringLiteral("chosen.dat, Paused, 25%"), QStringLiteral("Resume chosen.dat"), true},
        {[&] { button("pause")->click(); }, QStringLiteral("chosen.dat, Downloading, 25%"), QStringLiteral("Pause chosen.dat"), false},
        {[&] { download.become(DownloadState::Interrupted, DownloadInterruption::NetworkFailed); },
            QStringLiteral("chosen.dat, Interrupted, 25%"), {}, true},
        {[&] {
             // The row comes out of an interruption here, so the download runs again first, then
             // gets all 1000 bytes for the 100%, and only then completes.
             download.become(DownloadState::InProgress);
             download.receive(1000, 1000);
             download.become(DownloadState::Completed);
         },
            QStringLiteral("chosen.dat, Finished, 100%"), {}, false},
    };
    for (const auto &step : steps) {
        step.step();
        QCOMPARE(name(row()), step.item);
        QCOMPARE(button("pause")->isHidden(), step.pause.isEmpty());
        if (!step.pause.isEmpty())
            QCOMPARE(name(button("pause")), step.pause);
        // The icon marks the states that want attention, paused and interrupted. A running or
        // finished row has none.
        QCOMPARE(!icon->isHidden(), step.icon);
    }
    // Checked after the download has finished, when some of these buttons are hidden: their names
    // must not depend on the state.
    QCOMPARE(name(row()->findChild<QProgressBar *>(QStringLiteral("progress"))), QStringLiteral("chosen.dat"));
    QCOMPARE(name(button("cancel")), QStringLiteral("Cancel chosen.dat"));
    QCOMPARE(name(button("retry")), QStringLiteral("Retry chosen.dat"));
    QCOMPARE(name(button("showInFolder")), QStringLiteral("Show chosen.dat in folder"));
}

void DownloadManagerTest::keysGoThroughTheRowsAsTheyStandAndAnEmptyListSaysSo()
{
    // Opened before any download, so the window exists with no rows and the empty list can be
    // looked at.
    manager->showWindow();
    DownloadsWindow *window = manager->downloadsWindow();
    auto *empty = window->findChild<QLabel *>(QStringLiteral("noDownloads"));
    auto *clearList = window->findChild<QPushButton *>(QStringLiteral("clearList"));
    QVERIFY(empty->isVisibleTo(window));
    QCOMPARE(empty->text(), QStringLiteral("No downloads"));
    QVERIFY(!clearList->isEnabled());

    FakeDownload older(FileUrl, 1);
    offer(older);
    // A second path keeps the two downloads from sharing one file name.
    chosen = folder->filePath(QStringLiteral("newer.dat"));
    FakeDownload newer(QUrl(QStringLiteral("http://files.test/newer.dat")), 2);
    offer(newer);
    QVERIFY(!empty->isVisibleTo(window));
    QVERIFY(clearList->isEnabled());
    QCOMPARE(row(0)->download(), &newer);
    // Retried with the event loop running, because the new row may become visible only once events
    // have been handled.
    QTRY_VERIFY(button("pause", 0)->isVisibleTo(window));

    // Tab from the top row's first button down to Clear list.
    QList<QWidget *> order;
    QWidget *widget = button("pause", 0);
    // The focus chain is a ring, so without the limit of 40 steps the loop would not end if Clear
    // list were missing from it.
    for (int i = 0; i < 40 && widget && widget != clearList; widget = widget->nextInFocusChain()) {
        // The chain also runs through containers, labels and hidden buttons, which Tab passes
        // over. Only what Tab would stop at is collected.
        if (widget->isVisibleTo(window) && (widget->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(widget))
            order << widget;
        ++i;
    }
    // The newer row comes first although its widgets were made later, so the order must follow the
    // list as shown and not the order of creation. A running row offers only Pause and Cancel.
    const QList<QWidget *> expected{button("pause", 0), button("cancel", 0), button("pause", 1), button("cancel", 1)};
    QCOMPARE(order, expected);
    // Tells the two ways out of the loop apart: it got to Clear list and did not just run out of
    // steps.
    QCOMPARE(widget, clearList);

    older.become(DownloadState::Completed);
    newer.become(DownloadState::Cancelled, DownloadInterruption::UserCanceled, true);
    clearList->click();
    QVERIFY(window->rows().isEmpty());
    QVERIFY(empty->isVisibleTo(window));
    QVERIFY(!clearList->isEnabled());
}

void DownloadManagerTest::aNewDownloadLeavesTheFocusWhereItIs()
{
    QWidget page;
    page.show();
    page.activateWindow();
    // The page must really be active first, or the checks below would say nothing about the focus
    // staying there.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    FakeDownload download(FileUrl);
    offer(download);
    DownloadsWindow *window = manager->downloadsWindow();
    QVERIFY(window->isVisible());
    // The offscreen platform activates every window it shows; on a desktop
    // the window manager heeds this and leaves the focus with the page.
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // Time for the window manager to move the focus, if it were going to.
        QTest::qWait(100);
        QCOMPARE(QApplication::activeWindow(), &page);
    }

    // Asked for from the menu, the window takes the focus.
    page.activateWindow();
    // Makes the page active again, so that the downloads window can become active only through
    // showWindow().
    QVERIFY(QTest::qWaitForWindowActive(&page));
    manager->showWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void DownloadManagerTest::rowNamesTheFileTheEngineSavesTo()
{
    FakeDownload first(FileUrl, 1);
    offer(first);
    FakeDownload second(FileUrl, 2);
    offer(second);
    // The engine found a file of that name being written and numbered its own.
    second.setDownloadFileName(QStringLiteral("chosen.dat (1)"));
    emit second.fileNameChanged();

    const auto shown = [this](int index) { return row(index)->findChild<QLabel *>(QStringLiteral("name"))->text(); };
    QCOMPARE(shown(0), QStringLiteral("chosen.dat (1)"));
    QCOMPARE(shown(1), QStringLiteral("chosen.dat"));
    // The path has to follow the name, or opening the file would lead to the first download's
    // file.
    QCOMPARE(row(0)->path(), folder->filePath(QStringLiteral("chosen.dat (1)")));
}

void DownloadManagerTest::aFolderThatCannotTakeTheFileIsSaidAndAskedAgain()
{
    const QString missing = folder->filePath(QStringLiteral("gone/blob.dat"));
    // Only the first dialog gets the missing folder. The list is empty after that, so the second
    // one answers with chosen, which can be written to.
    answers = {missing};
    FakeDownload download(FileUrl);
    offer(download);

    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith(QStringLiteral("The folder %1 does not exist.").arg(folder->filePath(QStringLiteral("gone")))),
        qPrintable(problems.first()));
    QVERIFY(problems.first().endsWith(QStringLiteral("Choose another folder for blob.dat.")));
    // Asked again, from where the person was.
    QCOMPARE(proposed.size(), 2);
    // The path that was refused is proposed again, so the person corrects it and does not begin
    // from the default folder.
    QCOMPARE(proposed.last(), missing);
    QCOMPARE(download.accepted, 1);
    QCOMPARE(download.path(), chosen);

    // Cancel after the problem cancels the download.
    answers = {missing, QString()};
    // Two more dialogs follow: the missing folder brings the second problem message, then the
    // empty answer cancels. That makes four dialogs so far.
    FakeDownload given(FileUrl, 2);
    offer(given);
    QCOMPARE(problems.size(), 2);
    QCOMPARE(given.cancelled, 1);
    // The cancelled download never got as far as a row. The one here is the first download's.
    QCOMPARE(manager->downloadsWindow()->rows().size(), 1);

    // A download the folder failed: Retry asks where, and starts it over there.
    download.become(DownloadState::Interrupted, DownloadInterruption::FileAccessDenied);
    const QString elsewhere = folder->filePath(QStringLiteral("elsewhere.dat"));
    answers = {elsewhere};
    button("retry")->click();
    // Two dialogs for the first download, two for the cancelled one and one for this Retry.
    QCOMPARE(proposed.size(), 5);
    QCOMPARE(proposed.last(), chosen);
    // The engine has not given up and could continue, but it would write to the same folder again.
    // A new path therefore means starting over and not resuming.
    QCOMPARE(download.startedAgain, 1);
    QCOMPARE(download.resumed, 0);
    FakeDownload again(FileUrl, 3);
    offer(again);
    // Also proves that no second dialog came: the queued answer is used up, so another question
    // would have given chosen.
    QCOMPARE(again.path(), elsewhere);
    QCOMPARE(row()->download(), &again);
    QCOMPARE(row()->findChild<QLabel *>(QStringLiteral("name"))->text(), QStringLiteral("elsewhere.dat"));
}

void DownloadManagerTest::downloadsUnfinishedAtTheEndComeBackAtTheNextStart()
{
    const QString kept = folder->filePath(QStringLiteral("downloads.json"));
    // After a restart there is no engine object to call for an old download, so the manager asks
    // for the address to be loaded. The addresses it asks for are collected here.
    QList<QUrl> started;
    const auto start = [&started](const QUrl &url) { started << url; };

    // A private run keeps nothing.
    {
        FakeDownload running(FileUrl);
        offer(running);
        // keepUnfinishedIn() was not called on this manager, so there is nowhere to write the list
        // and the call leaves no file.
        manager->keepForLater();
        QVERIFY(!QFile::exists(kept));
        manager.reset();
    }

    makeManager();
    manager->keepUnfinishedIn(kept, start);
    // There is no list to read yet. That is not an error and opens no empty window.
    QVERIFY(!manager->downloadsWindow());
    const QString partial = chosen + QStringLiteral(".download");
    FakeDownload running(FileUrl, 1);
    offer(running);
    Touch(partial);
    running.receive(300, 1000);
    chosen = folder->filePath(QStringLiteral("second.dat"));
    const QUrl secondUrl(QStringLiteral("http://files.test/second.dat"));
    FakeDownload interrupted(secondUrl, 2);
    offer(interrupted);
    Touch(chosen + QStringLiteral(".download"));
    // A total of -1 means the server did not say how long the file is. It has to survive writing
    // and reading as -1, not as 0.
    interrupted.receive(50, -1);
    interrupted.become(DownloadState::Interrupted, DownloadInterruption::NetworkFailed);
    chosen = folder->filePath(QStringLiteral("done.dat"));
    FakeDownload finished(QUrl(QStringLiteral("http://files.test/done.dat")), 3);
    offer(finished);
    finished.become(DownloadState::Completed);

    // The list must be written while the manager and the partial files are still there, as ending
    // the manager drops both.
    manager->keepForLater();
    manager.reset();
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QList<KeptDownload>> list = ParseKeptDownloads(file.readAll());
    // An empty optional means the text could not be read as a list, which is not the same as a
    // list with nothing in it.
    QVERIFY(list);
    // The engine's partial files go with its profile: the bytes stay under
    // a name of the program's own.
    const QList<KeptDownload> expected{
        {FileUrl, folder->filePath(QStringLiteral("chosen.dat")), folder->filePath(QStringLiteral("chosen.dat.unfinished")),
            300, 1000},
        {secondUrl, folder->filePath(QStringLiteral("second.dat")), folder->filePath(QStringLiteral("second.dat.unfinished")),
            50, -1},
    };
    QCOMPARE(*list, expected);
    // Plays the engine taking its own partial file away. That it can be removed also shows the
    // file was not simply renamed; the bytes are there under both names.
    QVERIFY(QFile::remove(partial));
    QVERIFY(QFile::exists(expected[0].partialPath));
    QVERIFY(QFile::exists(expected[1].partialPath));
    // One the engine did leave is the same bytes, and goes at the next start.
    QVERIFY(QFile::exists(expected[1].path + QStringLiteral(".download")));

    // The next start.
    makeManager();
    manager->keepUnfinishedIn(kept, start);
    // Kept downloads bring the window into being at once, without waiting for a new one.
    QVERIFY(manager->downloadsWindow());
    QCOMPARE(manager->downloadsWindow()->rows().size(), 2);
    QVERIFY(!QFile::exists(expected[1].path + QStringLiteral(".download")));
    // Newest on top, as before.
    QCOMPARE(row(0)->path(), expected[1].path);
    // Only the beginning and the end are compared, as the part in brackets is not fixed by the
    // test.
    QVERIFY2(status(1).startsWith(QStringLiteral("Interrupted: Vantreel closed before it finished (")), qPrintable(status(1)));
    QVERIFY(status(1).endsWith(QStringLiteral("Retry starts it again from the beginning.")));
    QVERIFY(!button("retry", 1)->isHidden());
    // The rows that came back wait for Retry, so they must not make the program ask before it
    // quits.
    QVERIFY(!manager->hasRunningDownloads());

    // Emptied so that the check after the restart sees only dialogs that Retry caused.
    proposed.clear();
    button("retry", 1)->click();
    QCOMPARE(started, QList<QUrl>{FileUrl});
    FakeDownload again(FileUrl, 1);
    offer(again);
    QVERIFY(proposed.isEmpty());
    QCOMPARE(again.path(), expected[0].path);
    QCOMPARE(row(1)->download(), &again);
    // The old bytes stay until the new download has completed, so a second failure does not lose
    // them early.
    QVERIFY(QFile::exists(expected[0].partialPath));
    again.become(DownloadState::Completed);
    QVERIFY(!QFile::exists(expected[0].partialPath));

    // Cancel gives the other one up, and its partial file with it.
    button("cancel", 0)->click();
    QCOMPARE(status(0), QStringLiteral("Cancelled"));
    QVERIFY(!QFile::exists(expected[1].partialPath));
    // Nothing is left here that Retry could work on.
    QVERIFY(button("retry", 0)->isHidden());
    // With nothing unfinished the old list is deleted, or the downloads given up here would come
    // back at the next start.
    manager->keepForLater();
    QVERIFY(!QFile::exists(kept));
}

VANTREEL_TEST_MAIN(DownloadManagerTest)
#include "test_download_manager.moc"
