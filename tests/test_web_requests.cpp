/*
 * Opens real browser windows on pages from a loopback server and checks what each request of a
 * page leads to: a prompt, a hand-over to another program, a change to the windows, or nothing.
 * Before each test a server, a profile and a set of windows are built, with fakes in place of the
 * prompts and the launcher; a test registers its pages, sets the fake answers, then opens a
 * window. Scripts run in the page and clicks sent to its input widget start the action. The
 * outcome is read from the page title, the recorded prompts, the server's request list and the
 * window's own widgets. Something expected is polled for, while something that must not happen is
 * given a fixed wait and then checked. Windows have to go before the profile they were built on.
 */
#include "FakePrompts.h"
#include "FakeServices.h"
#include "LoopbackServer.h"
#include "ModalDriver.h"
#include "TestApplication.h"
#include "TlsLoopbackServer.h"
#include "WindowUtil.h"

#include "app/BrowserWindows.h"
#include "downloads/DownloadManager.h"
#include "engine/EngineProfile.h"
#include "engine/WebEngineAdapter.h"
#include "mainwindow/FullScreenNotice.h"
#include "mainwindow/Main.h"
#include "prompts/PromptMemory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

// What pages ask of the person and of the program, in real windows on pages
// from a loopback server: new windows, sign-in, certificates, permissions,
// full screen, printing, other programs, and pages that would trap the person.
class WebRequestsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linksAndClicksOpenWindowsAndScriptsMayCloseOnlyTheirOwn();
    void exitEndsEveryWindow();
    void signInAsksOnceAndSendsTheAnswer();
    void cancelledSignInShowsTheServersAnswer();
    void passwordInTheAddressIsUsedButNeverShown();
    void certificateQuestionIsRememberedForTheRun();
    void permissionsGetTheAnswerGiven();
    void fullScreenAndBackExactlyAsBefore();
    void pagePrintOpensThePrintDialog();
    void otherProgramsOnlyOnAClick();
    void alertLoopCanBeSilencedAndTheWindowClosed();
    void typedEngineCrashShowsCrashPageAndBrowsingGoesOn();
    void localFileReadsNoOtherFile();
    void attachmentInANewWindowLeavesNoWindowBehind_data();
    void attachmentInANewWindowLeavesNoWindowBehind();
    void aNewWindowsFirstPageIsAskedForOnceAndEnteredOnce();
    void theSessionNamesItsEngine();

private:
    TMainForm *open(const QString &path);
    // The cast is unchecked, so it holds only while the windows under test run on a
    // WebEngineAdapter; another engine behind engine() would make this undefined behaviour.
    static WebEngineAdapter &engineOf(TMainForm *window) { return static_cast<WebEngineAdapter &>(window->engine()); }
    static QVariant evaluate(TMainForm *window, const QString &script)
    {
        // Meant for scripts that finish by themselves. One that stays inside a dialog, such as
        // nag() below, is started with runJavaScript instead, so that the test is not held up with
        // it.
        return evaluateJavaScriptSync(engineOf(window).page(), script);
    }
    // The title is how a page reports back: its scripts write their result to document.title. A
    // title that already matches passes at once, so a test waiting for the same title twice has to
    // change it in between.
    static bool waitForTitle(TMainForm *window, const QString &title, int timeout = 15000)
    {
        return WaitUntil([&] { return engineOf(window).page()->title() == title; }, timeout);
    }
    // A real click of the person's on the element with the id, so that the
    // page sees a user gesture.
    static void click(TMainForm *window, const QString &id);
    QString box(TMainForm *window) const
    {
        // Finds the address box by its object name and uses it without a null check, so renaming
        // that widget breaks these tests at run time, not at build time.
        return window->findChild<QComboBox *>(QStringLiteral("URLs"))->currentText();
    }

    // Members are destroyed from the last to the first, so the windows go before the prompts, the
    // profile and the server even where cleanup() has not run.
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<EngineProfile> profile;
    FakeServices fakes;
    FakePrompts prompts;
    PromptMemory memory;
    // Made anew for each test, with the fakes above emptied.
    std::unique_ptr<BrowserWindows> windows;
};

// Qt Test calls this before each test function and, for a test with data, before each row. Pages
// /b and /c are there for all tests; the others register their own before opening them.
void WebRequestsTest::init()
{
    server = std::make_unique<LoopbackServer>();
    server->page(QStringLiteral("/b"), "<html><head><title>b</title></head><body>page b</body></html>");
    server->page(QStringLiteral("/c"), "<html><head><title>c</title></head><body>page c</body></html>");
    profile = std::make_unique<EngineProfile>(EngineProfile::Kind::Private);
    // The fakes are emptied in place, not replaced by new objects, because the services below
    // carry the addresses of prompts and memory. An answer or a recorded question from one test
    // therefore never reaches the next.
    fakes.launcher.opened.clear();
    prompts = FakePrompts();
    memory = PromptMemory();
    MainServices services = fakes.services();
    services.prompts = &prompts;
    services.promptMemory = &memory;
    MainSettings settings;
    // Comes last, as it takes the profile and the services that the lines above prepare.
    windows = std::make_unique<BrowserWindows>(*profile, services, settings);
}

// Runs after each test, failed or not. The windows were given the profile by reference and their
// pages talk to the server, so they are taken down in that order.
void WebRequestsTest::cleanup()
{
    windows.reset();
    profile.reset();
    server.reset();
}

// Relies on a convention: a page's title is its path without the slash, so "/opener" is loaded
// once the title reads "opener". A page titled otherwise is opened with openWindow() directly. A
// load that fails only gives a warning and the window is returned all the same, so a test that
// depends on the page has to check for itself.
TMainForm *WebRequestsTest::open(const QString &path)
{
    TMainForm *window = windows->openWindow(server->url(path).toString());
    if (!QTest::qWaitForWindowExposed(window) || !waitForTitle(window, path.mid(1)))
        qWarning("%s did not load", qPrintable(path));
    return window;
}

void WebRequestsTest::click(TMainForm *window, const QString &id)
{
    // getBoundingClientRect() measures from the top left of the viewport, which is also where the
    // widget's coordinates begin. With an unzoomed page the numbers can be used as they are: a box
    // at x 8 and 100 wide is clicked at 8 + 50 = 58. The element must lie within the visible part
    // of the page.
    const QVariantList centre = evaluate(window,
        QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                       " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
            .arg(id))
                                    .toList();
    // QWebEngineView does not take mouse and key input itself; the child widget that is its focus
    // proxy does. Events sent to the view would not reach the page.
    QWidget *input = window->engine().view()->focusProxy();
    QVERIFY(input && centre.size() == 2);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
}

void WebRequestsTest::linksAndClicksOpenWindowsAndScriptsMayCloseOnlyTheirOwn()
{
    server->page(QStringLiteral("/opener"),
        "<html><head><title>opener</title></head><body>"
        "<a id=blank target=_blank href='/b' style='display:block;height:40px'>new window</a>"
        "<button id=open style='height:40px' onclick=\"window.open('/c')\">open</button></body></html>");
    server->page(QStringLiteral("/onload"),
        "<html><head><title>loading</title></head><body><script>"
        "const opened = window.open('/c'); document.title = 'opened ' + String(opened);</script></body></html>");
    TMainForm *first = open(QStringLiteral("/opener"));
    // Taken before any click, to show later that opening a link in a new window adds nothing to
    // the opener's history.
    const QStringList firstHistory = first->history().visited();

    click(first, QStringLiteral("blank"));
    QTRY_COMPARE_WITH_TIMEOUT(windows->windows().size(), 2, 15000);
    // Counts on windows() listing the newest window last, which is why each step waits for the new
    // size before it reads the end of the list.
    TMainForm *second = windows->windows().last();
    QVERIFY(waitForTitle(second, QStringLiteral("b")));
    QTRY_COMPARE(second->history().visited(), QStringList{server->url(QStringLiteral("/b")).toString()});
    QTRY_COMPARE(box(second), server->url(QStringLiteral("/b")).toString());
    QCOMPARE(first->history().visited(), firstHistory);

    click(first, QStringLiteral("open"));
    QTRY_COMPARE_WITH_TIMEOUT(windows->windows().size(), 3, 15000);
    TMainForm *third = windows->windows().last();
    QVERIFY(waitForTitle(third, QStringLiteral("c")));

    // On load, without a click: refused, and the page is told so.
    TMainForm *loading = windows->openWindow(server->url(QStringLiteral("/onload")).toString());
    // window.open() returns null when it is refused, and String(null) turns that into the title
    // "opened null". An accepted call would give the text of a window object instead.
    QVERIFY(waitForTitle(loading, QStringLiteral("opened null")));
    QTest::qWait(300);
    // The four are first, second, third and loading. The wait gives a fifth window time to turn
    // up.
    QCOMPARE(windows->windows().size(), 4);

    // A script closes the window a script opened, and no other.
    QPointer<TMainForm> scriptOpened = third;
    // The QPointer becomes null only when the window object is deleted, so this asks for more than
    // a hidden window.
    evaluate(third, QStringLiteral("window.close()"));
    QTRY_VERIFY(!scriptOpened);
    // This window was opened by the program, not by a script, so its page may not close it.
    // Nothing signals a refusal, hence the fixed wait before the check.
    evaluate(first, QStringLiteral("window.close()"));
    QTest::qWait(300);
    QVERIFY(first->isVisible());

    // Closing one window leaves the others running.
    QPointer<TMainForm> firstWindow = first;
    first->close();
    QTRY_VERIFY(!firstWindow);
    QVERIFY(second->isVisible());
}

void WebRequestsTest::exitEndsEveryWindow()
{
    TMainForm *first = open(QStringLiteral("/b"));
    TMainForm *second = open(QStringLiteral("/c"));
    // Watches for deletion: both pointers turn null only once the window objects are gone, the one
    // where Exit was chosen and the other alike.
    QPointer<TMainForm> a = first, b = second;
    first->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    QTRY_VERIFY(!a && !b);
}

void WebRequestsTest::signInAsksOnceAndSendsTheAnswer()
{
    server->signInPage(QStringLiteral("/private"), QStringLiteral("Staff"), QStringLiteral("ada"),
        QStringLiteral("s3cret"), "<html><head><title>private</title></head><body>inside</body></html>");
    // Set before the window opens, since the question comes up while the page is still loading.
    prompts.signInAnswer = Credentials{QStringLiteral("ada"), QStringLiteral("s3cret")};
    TMainForm *window = open(QStringLiteral("/private"));
    QVERIFY(waitForTitle(window, QStringLiteral("private")));
    QCOMPARE(prompts.signIns.size(), std::size_t(1));
    QCOMPARE(prompts.signIns[0].realm, QStringLiteral("Staff"));
    QCOMPARE(prompts.signIns[0].url.host(), QStringLiteral("127.0.0.1"));
    // Basic authentication sends the name and password joined by a colon, in Base64. The last
    // header counts because the first request goes out without credentials.
    QCOMPARE(server->authorizations.last(), QByteArray("Basic ") + QByteArray("ada:s3cret").toBase64());
    // One request that is turned away with the challenge and one repeated with the answer. A third
    // would mean that the answer was not taken at the first attempt.
    QCOMPARE(server->requests.count(QStringLiteral("/private")), 2);
}

void WebRequestsTest::cancelledSignInShowsTheServersAnswer()
{
    // The last argument is the body sent along with the refusal. Its title differs from that of
    // the page inside, so the title alone tells which of the two is shown.
    server->signInPage(QStringLiteral("/private"), QStringLiteral("Staff"), QStringLiteral("ada"),
        QStringLiteral("s3cret"), "<html><body>inside</body></html>",
        "<html><head><title>refused</title></head><body>401 refused</body></html>");
    // The fake keeps its default answer here, which stands for Cancel. open() would wait for the
    // title "private", which never comes.
    TMainForm *window = windows->openWindow(server->url(QStringLiteral("/private")).toString());
    QVERIFY(waitForTitle(window, QStringLiteral("refused")));
    QTest::qWait(300);
    // The wait before this leaves time for a second question, which must not follow a cancelled
    // one.
    QCOMPARE(prompts.signIns.size(), std::size_t(1));
    QVERIFY2(server->requests.count(QStringLiteral("/private")) <= 2, qPrintable(server->requests.join(' ')));
}

void WebRequestsTest::passwordInTheAddressIsUsedButNeverShown()
{
    server->signInPage(QStringLiteral("/private"), QStringLiteral("Staff"), QStringLiteral("u"),
        QStringLiteral("secret"), "<html><head><title>private</title></head><body>inside</body></html>");
    // The path and the page do not contain the word "secret", so finding it in a text below can
    // only mean that the password leaked into it.
    QUrl address = server->url(QStringLiteral("/private"));
    address.setUserName(QStringLiteral("u"));
    address.setPassword(QStringLiteral("secret"));
    TMainForm *window = windows->openWindow(address.toString());
    QVERIFY(waitForTitle(window, QStringLiteral("private")));
    // An empty box would pass the search below without proving anything, so the address has to be
    // there first.
    QTRY_VERIFY(!box(window).isEmpty());
    auto *urls = window->findChild<QComboBox *>(QStringLiteral("URLs"));
    // Gathers the places where an address can appear: title bar, address box, status panel,
    // history and the drop-down list.
    QStringList shown{
        window->windowTitle(), box(window), window->findChild<QLabel *>(QStringLiteral("StatusPanel"))->text()};
    shown += window->history().visited();
    shown += ItemTexts(*urls);
    for (const QString &text : shown)
        QVERIFY2(!text.contains(QStringLiteral("secret")), qPrintable(text));
}

void WebRequestsTest::certificateQuestionIsRememberedForTheRun()
{
    TlsLoopbackServer tls;
    tls.page(QStringLiteral("/secure"), "<html><head><title>secure</title></head><body>over TLS</body></html>");
    // Gives the window a page to stay on, so that a refused certificate can be told from a window
    // that merely remained empty.
    TMainForm *window = open(QStringLiteral("/b"));

    // Go back, the default: the page on screen stays.
    window->findChild<QComboBox *>(QStringLiteral("URLs"))->setEditText(tls.url(QStringLiteral("/secure")).toString());
    window->GoToAddress();
    QTRY_COMPARE_WITH_TIMEOUT(prompts.certificates.size(), std::size_t(1), 15000);
    QCOMPARE(prompts.certificates[0].problem, CertificateProblem::AuthorityInvalid);
    QTest::qWait(500);
    // The handshake may take place, but no request for the page may be sent while the certificate
    // is not accepted.
    QVERIFY(!tls.requests.contains(QStringLiteral("/secure")));
    QCOMPARE(engineOf(window).page()->title(), QStringLiteral("b"));
    // The refused address leaves no entry in the history, and the box returns to the address of
    // the page still shown.
    QCOMPARE(window->history().count(), 1);
    QTRY_COMPARE(box(window), server->url(QStringLiteral("/b")).toString());

    // Continue loads the page; the next visit in this run does not ask again.
    prompts.certificateAnswer = CertificateAnswer::Continue;
    window->findChild<QComboBox *>(QStringLiteral("URLs"))->setEditText(tls.url(QStringLiteral("/secure")).toString());
    window->GoToAddress();
    QVERIFY(waitForTitle(window, QStringLiteral("secure")));
    // The earlier refusal was not remembered, so this visit asked again and the count rose from 1
    // to 2. The acceptance is remembered, even for another window, so the count stays at 2 below.
    QCOMPARE(prompts.certificates.size(), std::size_t(2));
    TMainForm *other = windows->openWindow(tls.url(QStringLiteral("/secure")).toString());
    QVERIFY(waitForTitle(other, QStringLiteral("secure")));
    QCOMPARE(prompts.certificates.size(), std::size_t(2));
}

void WebRequestsTest::permissionsGetTheAnswerGiven()
{
    // Each script function writes its outcome to the title. For geolocation the error code 1 means
    // permission denied, so a refusal reads "no location 1".
    server->page(QStringLiteral("/ask"),
        "<html><head><title>ask</title></head><body><script>"
        "function where() { navigator.geolocation.getCurrentPosition("
        "  () => document.title = 'located', e => document.title = 'no location ' + e.code); }"
        "function notify() { Notification.requestPermission().then(p => document.title = 'notifications ' + p); }"
        "</script><button id=where onclick=where()>where</button><button id=notify onclick=notify()>notify</button>"
        "</body></html>");
    TMainForm *window = open(QStringLiteral("/ask"));
    // Asked without a click of the person's: denied without a question.
    evaluate(window, QStringLiteral("notify()"));
    QVERIFY(waitForTitle(window, QStringLiteral("notifications denied"), 5000));
    // The denial came without asking anyone. It is not kept as an answer either: the click on the
    // same button further down does bring up a question.
    QVERIFY(prompts.permissions.empty());

    click(window, QStringLiteral("where"));
    QVERIFY(waitForTitle(window, QStringLiteral("no location 1"), 5000));
    click(window, QStringLiteral("notify"));
    QVERIFY(waitForTitle(window, QStringLiteral("notifications denied"), 5000));
    // One question for the location and one for notifications, both refused by the fake's default
    // answer.
    QCOMPARE(prompts.permissions.size(), std::size_t(2));

    // Remembered for the site: asked no more, answered the same.
    prompts.permissionAnswer = PermissionAnswer::Allow;
    // The title still reads "notifications denied" from the last step; without this change the
    // next wait would succeed before the click had any effect. The fake would now allow, so a new
    // question would show both in the title and in the count.
    evaluate(window, QStringLiteral("document.title = 'again'"));
    click(window, QStringLiteral("notify"));
    QVERIFY(waitForTitle(window, QStringLiteral("notifications denied"), 5000));
    QCOMPARE(prompts.permissions.size(), std::size_t(2));
}

void WebRequestsTest::fullScreenAndBackExactlyAsBefore()
{
    server->page(QStringLiteral("/video"),
        "<html><head><title>video</title></head><body>"
        "<button id=full style='height:40px' onclick='document.documentElement.requestFullscreen()'>full</button>"
        "</body></html>");
    TMainForm *window = open(QStringLiteral("/video"));
    // Kept to compare size and position after leaving full screen. The comparison polls, because
    // the window system may restore the geometry some time after the state has changed.
    const QRect before = window->geometry();
    auto *bands = window->findChild<QWidget *>(QStringLiteral("CoolBar1"));
    auto *status = window->findChild<QWidget *>(QStringLiteral("StatusBar1"));
    QVERIFY(bands->isVisible() && status->isVisible());

    click(window, QStringLiteral("full"));
    QTRY_VERIFY_WITH_TIMEOUT(window->isFullScreen(), 10000);
    QVERIFY(!bands->isVisible() && !status->isVisible());
    // The person is told whose page fills the screen and how to leave.
    auto *notice = window->findChild<FullScreenNotice *>();
    // The same notice object is used for the rest of the test: leaving full screen must hide it,
    // not delete it, and going back must show it again.
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("127.0.0.1 is now full screen. Press Esc to leave."));

    QTest::keyClick(window->engine().view()->focusProxy(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isFullScreen(), 10000);
    QTRY_COMPARE(window->geometry(), before);
    QVERIFY(bands->isVisible() && status->isVisible());
    QVERIFY(!notice->isVisible());

    // Going full screen again is announced again.
    click(window, QStringLiteral("full"));
    QTRY_VERIFY_WITH_TIMEOUT(window->isFullScreen(), 10000);
    QVERIFY(notice->isVisible());
    QTest::keyClick(window->engine().view()->focusProxy(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isFullScreen(), 10000);
}

void WebRequestsTest::pagePrintOpensThePrintDialog()
{
    TMainForm *window = open(QStringLiteral("/b"));
    QString seen;
    // Set up before the page prints, as the modal dialog runs its own event loop and something
    // must be ready to answer it. It notes the dialog's name and then cancels, so nothing is
    // printed.
    ModalDriver answer(ActiveModal, [&](QDialog &modal) {
        seen = modal.objectName();
        modal.reject();
    });
    // The timer lets this script return before print() is called. Called directly, print() would
    // open the dialog while evaluate() was still waiting for the script's result.
    evaluate(window, QStringLiteral("setTimeout(() => window.print(), 0)"));
    QVERIFY_ANSWERED(answer);
    QTRY_COMPARE_WITH_TIMEOUT(seen, QStringLiteral("printDialog"), 10000);
}

void WebRequestsTest::otherProgramsOnlyOnAClick()
{
    server->page(QStringLiteral("/links"),
        "<html><head><title>links</title></head><body>"
        "<a id=mail href='mailto:ada@example.org' style='display:block;height:40px'>mail</a>"
        "<a id=foo href='foo:bar' style='display:block;height:40px'>foo</a></body></html>");
    TMainForm *window = open(QStringLiteral("/links"));
    const QStringList history = window->history().visited();

    // Nothing is handed over without a click of the person's.
    evaluate(window, QStringLiteral("document.getElementById('foo').click(); location.href = 'mailto:x@example.org'"));
    QTest::qWait(500);
    QVERIFY(fakes.launcher.opened.isEmpty());
    QVERIFY(prompts.externalLinks.empty());

    click(window, QStringLiteral("mail"));
    // A mail link that is really clicked goes straight to the launcher, without a question.
    QTRY_COMPARE_WITH_TIMEOUT(fakes.launcher.opened.size(), 1, 10000);
    QCOMPARE(fakes.launcher.opened[0], QUrl(QStringLiteral("mailto:ada@example.org")));
    QVERIFY(prompts.externalLinks.empty());

    // Any other program is asked about first; Cancel hands nothing over.
    click(window, QStringLiteral("foo"));
    QTRY_COMPARE_WITH_TIMEOUT(prompts.externalLinks.size(), std::size_t(1), 10000);
    QCOMPARE(prompts.externalLinks[0], QUrl(QStringLiteral("foo:bar")));
    QTest::qWait(100);
    // The one entry is still the mail link from before. The fake's default answer to the question
    // is Cancel, so foo:bar is not added.
    QCOMPARE(fakes.launcher.opened.size(), 1);
    QCOMPARE(window->history().visited(), history);
    QCOMPARE(box(window), server->url(QStringLiteral("/links")).toString());
}

void WebRequestsTest::alertLoopCanBeSilencedAndTheWindowClosed()
{
    server->page(QStringLiteral("/nag"),
        "<html><head><title>nag</title></head><body><script>"
        "function nag() { for (let i = 0; i < 1000; ++i) alert('<b>again</b> ' + i); document.title = 'done'; }"
        "</script></body></html>");
    TMainForm *window = open(QStringLiteral("/nag"));
    // The page waits inside its dialog, and so does whatever waits on the
    // page: the person's answers come from the event loop.
    QString message;
    // Exchanged between the two halves of the test while the driver stays the same. It must be set
    // before the page opens a dialog, since calling an empty std::function throws.
    std::function<void(QDialog *)> answer;
    ModalDriver person(
        QStringLiteral("pageDialog"),
        [&](QDialog &dialog) {
            auto *label = dialog.findChild<QLabel *>(QStringLiteral("message"));
            // The text is kept only if the label shows plain text. Comparing it with "<b>again</b>
            // 0" later thus also proves that markup from a page is not rendered in the dialog.
            message = label->textFormat() == Qt::PlainText ? label->text() : QString();
            answer(&dialog);
        },
        ModalDriver::Times::Every);

    // "Do not let this page show more dialogs" ends the loop.
    answer = [](QDialog *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("noMoreDialogs"))->setChecked(true);
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    };
    engineOf(window).page()->runJavaScript(QStringLiteral("nag()"));
    QVERIFY(waitForTitle(window, QStringLiteral("done")));
    // The loop calls alert() 1000 times, for i from 0 to 999. The first call shows a dialog, and
    // the box ticked there silences the other 999, so the script gets to its last line and sets
    // "done".
    QCOMPARE(person.count(), 1);
    QCOMPARE(message, QStringLiteral("<b>again</b> 0"));

    // Navigated, the page may ask again; the close box still closes the window.
    engineOf(window).page()->triggerAction(QWebEnginePage::Reload);
    // The title was "done", so "nag" can only appear once the page has really been loaded again.
    QVERIFY(waitForTitle(window, QStringLiteral("nag")));
    QPointer<TMainForm> closing = window;
    // The close is queued, to run from the dialog's event loop after this callback has returned.
    // With the window as context, the timer is dropped if the window is already gone.
    answer = [closing](QDialog *) { QTimer::singleShot(0, closing, &QWidget::close); };
    engineOf(window).page()->runJavaScript(QStringLiteral("nag()"));
    QTRY_VERIFY_WITH_TIMEOUT(!closing, 15000);
    // The driver counts through the whole test: one dialog from the first half and one from this.
    QCOMPARE(person.count(), 2);
}

void WebRequestsTest::typedEngineCrashShowsCrashPageAndBrowsingGoesOn()
{
    TMainForm *window = open(QStringLiteral("/b"));
    auto *urls = window->findChild<QComboBox *>(QStringLiteral("URLs"));
    // Chromium ends the page's render process on this address, which makes it a real crash and not
    // a simulated one.
    urls->setEditText(QStringLiteral("chrome://crash"));
    window->GoToAddress();
    // Polled, because the script can find no such element until the crash page has replaced the
    // lost one.
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(window, QStringLiteral("!!document.getElementById('vantreelCrashPage')")).toBool(), 20000);
    // Checks again after a second: the crash page has to stay, and not give way to another attempt
    // at the crashing address.
    QTest::qWait(1000);
    QVERIFY(evaluate(window, QStringLiteral("!!document.getElementById('vantreelCrashPage')")).toBool());

    urls->setEditText(server->url(QStringLiteral("/c")).toString());
    window->GoToAddress();
    QVERIFY(waitForTitle(window, QStringLiteral("c"), 20000));
}

void WebRequestsTest::localFileReadsNoOtherFile()
{
    // A saved page keeps its own pictures and style; reading another local
    // file as data is refused.
    QTemporaryDir folder;
    // A picture one pixel wide, which is what the naturalWidth check below expects once it has
    // loaded.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    {
        // The files live in a block of their own, so that they are closed, and their contents
        // written out, before the window reads them.
        QFile image(folder.filePath(QStringLiteral("dot.png")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(png);
        QFile style(folder.filePath(QStringLiteral("look.css")));
        QVERIFY(style.open(QIODevice::WriteOnly));
        style.write("body { margin-left: 37px; }");
        QFile secret(folder.filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("the secret");
        QFile page(folder.filePath(QStringLiteral("saved.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The address ends in a slash, so "remote.png" and "socket" can be appended directly. For
        // the socket, "http:" is replaced by "ws:", which keeps host and port.
        const QByteArray remote = server->url(QStringLiteral("/")).toString().toUtf8();
        // If fetch() succeeds the title becomes "read" and the text of the file, if it fails
        // "refused", so the title shows which of the two happened.
        page.write("<html><head><title>saved</title><link rel=stylesheet href='look.css'></head>"
                   "<body><img id=dot src='dot.png'><img src='"
            + remote
            + "remote.png'><script>"
              "new WebSocket('"
            + QByteArray(remote).replace("http:", "ws:")
            + "socket');"
              "fetch('secret.txt').then(r => r.text()).then(t => document.title = 'read ' + t,"
              " () => document.title = 'refused');</script></body></html>");
    }
    TMainForm *window = windows->openWindow(folder.filePath(QStringLiteral("saved.html")));
    QVERIFY(waitForTitle(window, QStringLiteral("refused")));
    // Polled, since the title is set by the script and the picture may finish loading after it.
    QTRY_COMPARE(evaluate(window, QStringLiteral("document.getElementById('dot').naturalWidth")).toInt(), 1);
    QCOMPARE(evaluate(window, QStringLiteral("getComputedStyle(document.body).marginLeft")).toString(),
        QStringLiteral("37px"));
    // Nothing of it reached the network, by image or by WebSocket.
    QTest::qWait(300);
    // The list must be entirely empty: this test opens no page from the server, so even one entry
    // would come from the saved file.
    QCOMPARE(server->requests, QStringList());
}

// Qt Test finds this by the _data suffix and runs the test of the same name once for each row,
// with init() and cleanup() around each.
void WebRequestsTest::attachmentInANewWindowLeavesNoWindowBehind_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("not saved") << false;
}

void WebRequestsTest::attachmentInANewWindowLeavesNoWindowBehind()
{
    // A link with a target whose answer is an attachment: the window opened
    // for it has nothing to show. It leaves the screen when the question
    // comes, which is asked over the page that asked, and goes whatever the
    // answer; the opener stays as it was.
    QFETCH(bool, save);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("file.zip"));
    // The body is 7 bytes long: P, K, the two escaped bytes, z, i, p. The size check on the saved
    // file relies on that number.
    server->respond(QStringLiteral("/file.zip"), 200,
        "Content-Type: application/zip\r\nContent-Disposition: attachment; filename=\"file.zip\"\r\n", "PK\x03\x04zip");
    server->page(QStringLiteral("/attach"),
        "<html><head><title>attach</title></head><body>"
        "<a id=file target=_blank href='/file.zip' style='display:block;height:40px'>file</a></body></html>");
    QStringList proposed;
    QList<QWidget *> askedOver;
    int windowsOnScreen = 0;
    DownloadManager::Questions questions;
    // Runs at the moment the question is asked, so the state it records is the one the person
    // would see. An empty path means that the file is not saved.
    questions.askForPath = [&](QWidget *parent, const QString &path) {
        proposed << path;
        askedOver << parent;
        const QList<TMainForm *> open = windows->windows();
        windowsOnScreen = int(std::count_if(open.cbegin(), open.cend(), [](TMainForm *window) { return window->isVisible(); }));
        return save ? saved : QString();
    };
    DownloadManager downloads(std::move(questions), [](const QUrl &) { return true; });
    MainServices services = fakes.services();
    services.prompts = &prompts;
    services.promptMemory = &memory;
    // Replaces the windows made by init(), which know nothing of this test's download manager.
    // None has been opened yet, so nothing is lost.
    windows = std::make_unique<BrowserWindows>(*profile, services, MainSettings{}, &downloads);

    TMainForm *opener = open(QStringLiteral("/attach"));
    const QString address = box(opener);
    click(opener, QStringLiteral("file"));
    QTRY_COMPARE_WITH_TIMEOUT(proposed.size(), 1, 15000);
    QVERIFY(proposed.first().endsWith(QLatin1String("file.zip")));
    // The question belongs to the window with the link, not to the one opened for the download,
    // which is about to go.
    QCOMPARE(askedOver, QList<QWidget *>{opener});
    // Counted while the question was up: the opener alone was visible, so the empty window had
    // already left the screen.
    QCOMPARE(windowsOnScreen, 1);
    if (save)
        QTRY_VERIFY_WITH_TIMEOUT(QFile(saved).size() == 7, 15000);
    // Hidden is not enough: the extra window also has to leave the list, whether the file was
    // saved or not.
    QTRY_COMPARE_WITH_TIMEOUT(windows->windows().size(), 1, 5000);
    QCOMPARE(windows->windows().first(), opener);
    QVERIFY(opener->isVisible());
    QCOMPARE(box(opener), address);
    QCOMPARE(opener->windowTitle(), QStringLiteral("Vantreel - Page address: ") + address);
    // The windows go before the downloads they report to.
    windows.reset();
}

// The engine begins on a window's first page while the window is built; the
// window's own navigation takes that load over: one request, one entry in
// the history and in the address list, shown in the box.
void WebRequestsTest::aNewWindowsFirstPageIsAskedForOnceAndEnteredOnce()
{
    const QString address = server->url(QStringLiteral("/b")).toString();
    TMainForm *window = open(QStringLiteral("/b"));
    QTRY_COMPARE(window->history().visited(), QStringList{address});
    // Time for a second load to reach the server or the history, which the counts below would then
    // show.
    QTest::qWait(300);
    QCOMPARE(server->requests.count(QStringLiteral("/b")), 1);
    QCOMPARE(window->history().count(), 1);
    QCOMPARE(ItemTexts(*window->findChild<QComboBox *>(QStringLiteral("URLs"))), QStringList{address});
    QCOMPARE(box(window), address);
}

void WebRequestsTest::theSessionNamesItsEngine()
{
    // The pattern is anchored at both ends, so text before or after the two version numbers fails.
    // The numbers themselves are left open, so an update of Qt does not break the test.
    QVERIFY2(QRegularExpression(QStringLiteral("^Web engine: Qt WebEngine [0-9.]+ \\(Chromium [0-9.]+\\)$"))
                 .match(profile->versionLine())
                 .hasMatch(),
        qPrintable(profile->versionLine()));
}

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
VANTREEL_TEST_MAIN(WebRequestsTest)
#include "test_web_requests.moc"
