/*
 * Drives real browser windows over pages from a loopback server and reads the session file back
 * after each step. A run is one BrowserWindows and one SessionKeeper, built by startRun() on a
 * shared folder; endRunAbruptly() destroys both, and the next startRun() finds the file they left.
 * Other ends are played by calling programEnding() and programEndedBySystem() directly, so the
 * test process lives on. The last test starts the program itself instead, ends it with SIGTERM and
 * reads what it wrote. Writes come with a delay, so checks on a change wait for the expected
 * content.
 */
#include "FakeServices.h"
#include "LoopbackServer.h"
#include "TestApplication.h"

#include "app/BrowserWindows.h"
#include "app/SessionKeeper.h"
#include "engine/EngineProfile.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/Main.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The session file kept beside real windows on pages from a loopback server:
// written soon after each change, marked clean only at a clean exit, and
// offered back at the next start after a run that ended otherwise.
class SessionKeeperTest final : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test slot, all on this one object. What
    // the members hold carries over from test to test unless those two reset it.
    void init();
    void cleanup();
    void windowsAndTheirPagesReachTheFileWithinTwoSeconds();
    void onlyAnExitWithNoWindowLeftMarksTheFileClean();
    void startAfterAnUncleanEndOffersTheWindowsOnce();
    void startAfterACleanEndOffersNothing();
    void damagedFileIsSetAsideAndTheRunGoesOn();
    void pagesThatCannotBeKeptAreNamedInTheQuestion();
    void aPageChangingItsAddressWithoutPauseStillReachesTheFile();
    void aRunTheSystemEndsIsOfferedBackWithoutCallingItACrash();
    void theProgramToldToEndByTheSystemEndsAsByExitWithoutQuestions();

private:
    // The windows and keeper of one run of the program, in the same folder.
    void startRun();
    void endRunAbruptly();
    QString url(const QString &path) const { return server->url(path).toString(); }
    // Opens the file afresh at each call, so that the waiting macros can poll it. A missing file
    // gives nullopt just as a refused one does, and both simply mean "not yet" while a test waits.
    std::optional<Session> fileNow() const
    {
        QFile file(keeper->filePath());
        return file.open(QIODevice::ReadOnly) ? ParseSession(file.readAll()) : std::nullopt;
    }
    TMainForm *open(const QString &path);

    // Members are destroyed in reverse order, so the keeper goes before the windows it was built
    // on, and those before the fakes, the profile and the server.
    QTemporaryDir folder;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<EngineProfile> profile;
    FakeServices fakes;
    std::unique_ptr<BrowserWindows> windows;
    std::unique_ptr<SessionKeeper> keeper;
};

// The folder is shared by the tests, so a session file left by the one before has to go before
// startRun(), or it would pass for the previous run's. Each page's title is its path without the
// slash, because open() waits for that. The script in /busy counts up in its own address, /busy?1,
// /busy?2 and so on, about every 50 ms.
void SessionKeeperTest::init()
{
    QVERIFY(folder.isValid());
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("session.json")));
    server = std::make_unique<LoopbackServer>();
    server->page(QStringLiteral("/b"), "<html><head><title>b</title></head><body>page b</body></html>");
    server->page(QStringLiteral("/c"), "<html><head><title>c</title></head><body>page c</body></html>");
    // A worker's timer, as a page out of sight has its own slowed down.
    server->page(QStringLiteral("/busy"), "<html><head><title>busy</title></head><body><script>"
                                          "const tick = 'setInterval(() => postMessage(0), 50)';"
                                          "const worker = new Worker(URL.createObjectURL(new Blob([tick])));"
                                          "let n = 0; worker.onmessage = () => history.pushState({}, '', '/busy?' + ++n);"
                                          "</script></body></html>");
    // A page that makes its own address as long as the engine allows.
    server->page(QStringLiteral("/long"), "<html><head><title>long</title></head><body><script>"
                                          "history.replaceState({}, '', '/long?' + 'x'.repeat(2 * 1024 * 1024 - 100));"
                                          "</script></body></html>");
    profile = std::make_unique<EngineProfile>(EngineProfile::Kind::Private);
    startRun();
}

// The windows come first because the keeper is constructed from them. A damaged session file is
// moved away within this call, and one test checks that straight after it.
void SessionKeeperTest::startRun()
{
    windows = std::make_unique<BrowserWindows>(*profile, fakes.services(), MainSettings{});
    keeper = std::make_unique<SessionKeeper>(*windows, folder.path());
}

// As a crash would leave it: no aboutToQuit, the file as last written.
void SessionKeeperTest::endRunAbruptly()
{
    // The keeper goes first, so it is no longer there when the windows are destroyed. In the other
    // order their going could still reach the file.
    keeper.reset();
    windows.reset();
}

// QtTest calls this after a failed test too. The profile must outlast the windows built on it, and
// the server goes last because pages may still be loading from it.
void SessionKeeperTest::cleanup()
{
    endRunAbruptly();
    profile.reset();
    server.reset();
}

// Opens a window on a path of the server and waits until the title shows that the page has loaded:
// "/b" must give "b". If that takes too long there is only a warning, and the window is returned
// all the same, which leaves the failing to the caller's own checks.
TMainForm *SessionKeeperTest::open(const QString &path)
{
    TMainForm *window = windows->openWindow(url(path));
    if (!QTest::qWaitForWindowExposed(window)
        || !WaitUntil([&] { return window->engine().title() == path.mid(1); }, 15000))
        qWarning("%s did not load", qPrintable(path));
    return window;
}

void SessionKeeperTest::windowsAndTheirPagesReachTheFileWithinTwoSeconds()
{
    TMainForm *first = open(QStringLiteral("/b"));
    open(QStringLiteral("/c"));
    // The addresses are compared in the order in which the windows were opened.
    QTRY_COMPARE_WITH_TIMEOUT(fileNow(), (Session{{url("/b"), url("/c")}, false}), 2000);

    // A page change in a window, timed from the page's commit to the file.
    QElapsedTimer sinceCommit;
    connect(&first->engine(), &HtmlEngine::NavigateComplete2, this, [&] { sinceCommit.start(); });
    first->engine().Navigate(url("/c"));
    // Allows 5 seconds because loading the page counts here as well. The limit of 2 seconds from
    // the commit is checked on its own below.
    QTRY_COMPARE_WITH_TIMEOUT(fileNow(), (Session{{url("/c"), url("/c")}, false}), 5000);
    // A timer that was never started has no meaningful elapsed time, so the commit must have been
    // seen first.
    QVERIFY(sinceCommit.isValid());
    qInfo("page commit to session file on disk: %lld ms", sinceCommit.elapsed());
    QVERIFY(sinceCommit.elapsed() < 2000);

    // A closed window leaves the file.
    first->close();
    QTRY_COMPARE_WITH_TIMEOUT(fileNow(), (Session{{url("/c")}, false}), 2000);
}

void SessionKeeperTest::onlyAnExitWithNoWindowLeftMarksTheFileClean()
{
    TMainForm *first = open(QStringLiteral("/b"));
    open(QStringLiteral("/c"));
    QTRY_COMPARE_WITH_TIMEOUT(fileNow().value_or(Session{}).addresses.size(), 2, 2000);
    // The program told to end with windows still open has not ended cleanly.
    keeper->programEnding();
    QCOMPARE(fileNow().value_or(Session{}).clean, false);

    first->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    // Accepts a window that is still listed but already hidden, so the test does not depend on
    // when closed windows leave the list.
    QTRY_VERIFY(windows->windows().isEmpty() || !windows->windows().constFirst()->isVisible());
    keeper->programEnding();
    const std::optional<Session> ended = fileNow();
    QVERIFY(ended);
    QVERIFY(ended->clean);
    // A later write of the run's last moments does not undo it.
    QTest::qWait(SessionKeeper::WriteDelayMs * 2);
    QVERIFY(fileNow().value_or(Session{}).clean);
}

void SessionKeeperTest::startAfterAnUncleanEndOffersTheWindowsOnce()
{
    // The first pass answers yes, the second no. The second relies on the state in which the first
    // ends: no window open and an empty list in the file.
    for (const bool answer : {true, false}) {
        open(QStringLiteral("/b"));
        open(QStringLiteral("/c"));
        QTRY_COMPARE_WITH_TIMEOUT(fileNow().value_or(Session{}).addresses.size(), 2, 2000);
        endRunAbruptly();

        startRun();
        QCOMPARE(keeper->setAsideNotice(), QString());
        QStringList asked;
        // Keeps the text of each question, so that a second one would show in the comparison
        // below.
        const auto ask = [&](const QString &question) {
            asked << question;
            return answer;
        };
        // The result is the number of windows opened: 2 after yes, 0 after no. Whatever the answer
        // was, a second call has nothing left to offer and must not ask again.
        QCOMPARE(keeper->offerRestore(ask), answer ? 2 : 0);
        QCOMPARE(keeper->offerRestore(ask), 0);
        QCOMPARE(asked, QStringList{RestoreQuestionText(2)});
        if (!answer) {
            QVERIFY(windows->windows().isEmpty());
            continue;
        }
        const QList<TMainForm *> restored = windows->windows();
        QCOMPARE(restored.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(restored[0]->engine().title(), QStringLiteral("b"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(restored[1]->engine().title(), QStringLiteral("c"), 15000);
        // A single entry shows that the window went straight to its page, with no other page
        // before it in the history.
        QCOMPARE(restored[0]->history().visited(), QStringList{url("/b")});
        // The restored run keeps its own file in turn.
        QTRY_COMPARE_WITH_TIMEOUT(fileNow(), (Session{{url("/b"), url("/c")}, false}), 2000);
        for (TMainForm *window : restored)
            window->close();
        // Closing every window empties the list but does not mark the file clean, since
        // programEnding() has not been called.
        QTRY_COMPARE_WITH_TIMEOUT(fileNow(), (Session{{}, false}), 2000);
    }
}

void SessionKeeperTest::startAfterACleanEndOffersNothing()
{
    TMainForm *window = open(QStringLiteral("/b"));
    window->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    // programEnding() marks a clean end only when no window is left open, so the exit has to take
    // effect first.
    QTRY_VERIFY(!window->isVisible());
    keeper->programEnding();
    endRunAbruptly();

    startRun();
    QVERIFY(keeper->unfinishedWindows().isEmpty());
    bool asked = false;
    // The assignment notes the call and answers yes at once, so a question asked by mistake would
    // also show in the number of windows opened.
    QCOMPARE(keeper->offerRestore([&](const QString &) { return asked = true; }), 0);
    QVERIFY(!asked);
    QCOMPARE(keeper->setAsideNotice(), QString());
}

void SessionKeeperTest::damagedFileIsSetAsideAndTheRunGoesOn()
{
    open(QStringLiteral("/b"));
    QTRY_COMPARE_WITH_TIMEOUT(fileNow().value_or(Session{}).addresses.size(), 1, 2000);
    endRunAbruptly();
    const QString path = QDir(folder.path()).filePath(QStringLiteral("session.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Half of the JSON text lacks its closing brackets and cannot be parsed.
    QVERIFY(file.resize(whole.size() / 2));
    file.close();

    startRun();
    QVERIFY(keeper->unfinishedWindows().isEmpty());
    // Building the keeper was enough to move the file; nothing has been offered or opened yet.
    QVERIFY(!QFile::exists(path));
    // The count of one holds only as long as no other test leaves a damaged file in this shared
    // folder.
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("session.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(keeper->setAsideNotice().contains(aside.first()));
    bool asked = false;
    QCOMPARE(keeper->offerRestore([&](const QString &) { return asked = true; }), 0);
    QVERIFY(!asked);
    // The run keeps a new file as before.
    open(QStringLiteral("/c"));
    QTRY_COMPARE_WITH_TIMEOUT(fileNow(), (Session{{url("/c")}, false}), 2000);
}

void SessionKeeperTest::pagesThatCannotBeKeptAreNamedInTheQuestion()
{
    TMainForm *longPage = open(QStringLiteral("/long"));
    // open() waits for the title alone. The script adds 2,097,052 letters, so a length above
    // 2,000,000 shows that it has run.
    QTRY_VERIFY_WITH_TIMEOUT(longPage->engine().url().toString().size() > 2'000'000, 10000);
    // A local file with no name extension, as /etc/hostname is.
    const QString local = QDir(folder.path()).filePath(QStringLiteral("hostname"));
    QFile text(local);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("vm\n") == 3);
    text.close();
    // These two cannot go through open(), which would look for the path on the server. The data:
    // page is awaited by its title and the local file, which has none, by its address.
    TMainForm *file = windows->openWindow(QUrl::fromLocalFile(local).toString());
    TMainForm *data = windows->openWindow(QStringLiteral("data:text/html,<title>d</title>d"));
    QTRY_COMPARE_WITH_TIMEOUT(data->engine().title(), QStringLiteral("d"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(file->engine().url(), QUrl::fromLocalFile(local), 15000);
    open(QStringLiteral("/b"));
    // Four windows are open but three addresses are expected, as the data: page is recorded by its
    // scheme only.
    QTRY_COMPARE_WITH_TIMEOUT(fileNow().value_or(Session{}).addresses.size(), 3, 3000);
    endRunAbruptly();

    startRun();
    QString asked;
    const auto ask = [&](const QString &question) {
        asked = question;
        return true;
    };
    QCOMPARE(keeper->offerRestore(ask), 3);
    QCOMPARE(asked,
        QStringLiteral("Vantreel did not close properly. Restore the 3 windows that were open? 1 other window "
                       "showed a page that cannot be reopened (data: address)."));
    const QList<TMainForm *> restored = windows->windows();
    QCOMPARE(restored.size(), 3);
    // The long address comes back as the page, without what made it long.
    QTRY_COMPARE_WITH_TIMEOUT(restored[0]->engine().url(), QUrl(url("/long")), 15000);
    // The windows come back in their old order, with no gap where the data: page stood.
    QTRY_COMPARE_WITH_TIMEOUT(restored[1]->engine().url(), QUrl::fromLocalFile(local), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(restored[2]->engine().title(), QStringLiteral("b"), 15000);
}

void SessionKeeperTest::aPageChangingItsAddressWithoutPauseStillReachesTheFile()
{
    TMainForm *window = open(QStringLiteral("/busy"));
    // True once the file holds an address with a question mark, so the write came after the script
    // had begun to change it.
    const auto busyAddress = [&] {
        const QStringList addresses = fileNow().value_or(Session{}).addresses;
        return addresses.size() == 1 && addresses.first().startsWith(url("/busy?"));
    };
    // With a change about every 50 ms, a delay that began anew each time could last as long as the
    // page does. The file must have the address within 3 seconds all the same.
    QVERIFY(WaitUntil(busyAddress, 3000));
    // The page went on all the while.
    const int step = window->engine().url().query().toInt();
    QTRY_VERIFY(window->engine().url().query().toInt() > step);
}

void SessionKeeperTest::aRunTheSystemEndsIsOfferedBackWithoutCallingItACrash()
{
    open(QStringLiteral("/b"));
    open(QStringLiteral("/c"));
    QTRY_COMPARE_WITH_TIMEOUT(fileNow().value_or(Session{}).addresses.size(), 2, 2000);
    keeper->programEndedBySystem();
    // aboutToQuit follows with the windows still open: the mark stays, and
    // nothing the windows do as they go undoes it.
    keeper->programEnding();
    QTest::qWait(SessionKeeper::WriteDelayMs * 2);
    endRunAbruptly();
    startRun();
    // The new keeper has not written over the file yet, so this is still what the ended run left.
    const std::optional<Session> ended = fileNow();
    QVERIFY(ended);
    QVERIFY(!ended->clean);
    QVERIFY(ended->endedBySystem);
    QCOMPARE(ended->addresses, (QStringList{url("/b"), url("/c")}));

    QStringList asked;
    QCOMPARE(keeper->offerRestore([&](const QString &question) {
        asked << question;
        return true;
    }),
        2);
    QCOMPARE(asked, QStringList{QStringLiteral("Vantreel was closed by the system. Reopen the 2 windows that were open?")});
}

void SessionKeeperTest::theProgramToldToEndByTheSystemEndsAsByExitWithoutQuestions()
{
    // A home of its own keeps the program away from the session and settings of whoever runs the
    // test.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QDir homeDir(home.path());
    for (const char *sub : {"data", "config", "cache", "runtime"})
        QVERIFY(homeDir.mkpath(QLatin1String(sub)));
    // The XDG rules want the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(homeDir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), homeDir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), homeDir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), homeDir.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), homeDir.filePath(QStringLiteral("runtime")));
    // The offscreen platform lets the program run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    environment.insert(QStringLiteral("ALSA_CONFIG_PATH"), QStringLiteral(ALSA_NULL_CONFIG));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VANTREEL_PROGRAM), {url("/b")});
    QVERIFY(program.waitForStarted());

    const QString data = homeDir.filePath(QStringLiteral("data/Vantreel"));
    // Does what fileNow() does, but for the program's own folder under XDG_DATA_HOME.
    const auto session = [&]() -> std::optional<Session> {
        QFile file(QDir(data).filePath(QStringLiteral("session.json")));
        return file.open(QIODevice::ReadOnly) ? ParseSession(file.readAll()) : std::nullopt;
    };
    // The page must be in the file before the signal is sent, or there would be nothing to offer
    // back. The long limit covers a full start of the program.
    QVERIFY(WaitUntil([&] { return session().value_or(Session{}).addresses == QStringList{url("/b")}; }, 60000));

    // As the system asks at logout: the program alone, not its group.
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    // QVERIFY2 leaves the test at once when it fails, so a program that hangs is killed before
    // that check.
    const bool ended = program.waitForFinished(30000);
    if (!ended)
        program.kill();
    QVERIFY2(ended, "still running 30 s after SIGTERM");
    // QProcess reports a process that died of a signal as CrashExit. NormalExit with code 0
    // therefore shows that the program handled SIGTERM and left by itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const std::optional<Session> written = session();
    QVERIFY(written);
    // An exit code of 0 does not make the session clean: the window was still open, so the run is
    // marked as ended by the system and can be offered again.
    QVERIFY(!written->clean);
    QVERIFY(written->endedBySystem);
    QCOMPARE(written->addresses, QStringList{url("/b")});

    // The next start reads the same file.
    SessionKeeper next(*windows, data);
    QStringList asked;
    QCOMPARE(next.offerRestore([&](const QString &question) {
        asked << question;
        return false;
    }),
        0);
    QCOMPARE(asked, QStringList{QStringLiteral("Vantreel was closed by the system. Reopen the window that was open?")});
}

// The class with Q_OBJECT stands in a .cpp file, so the output of moc has to be included after it,
// or its meta-object would be missing when linking.
VANTREEL_TEST_MAIN(SessionKeeperTest)
#include "test_session_keeper.moc"
