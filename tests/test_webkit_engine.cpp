// The WebKitGTK adapter on real pages from a loopback server, on an X display
// (ctest runs it under xvfb-run), and the main window built on it.

#include "FakeServices.h"
#include "LoopbackServer.h"
#include "TestApplication.h"
#include "TestUtil.h"
#include "WindowUtil.h"

#include "app/BrowserWindows.h"
#include "common/VantreelError.h"
#include "engine/webkit/GtkKeys.h"
#include "engine/webkit/WebKitAdapter.h"
#include "engine/webkit/WebKitSession.h"
#include "mainwindow/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QDirIterator>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gdk/gdkkeysyms.h>

#include <memory>
#include <optional>

namespace {

// Every file under folder, which may not exist.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files count as well, so a dotfile left by a session would show. A missing folder
    // gives the iterator no entries, and a tree with only empty subfolders gives none either; both
    // end as the empty list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Titles can arrive at varying points of a load, even after its end, so tests that compare the
// exact sequence take them out first. The list comes by value, so the recorded events stay as they
// were.
QStringList withoutTitles(QStringList events)
{
    events.removeIf([](const QString &event) { return event.startsWith(QLatin1String("title")); });
    return events;
}

} // namespace

// One private session serves the whole run, while the server and the page are made anew for each
// test. Tests act on the page, then wait on the signal log, on the completion spy or on answers to
// callbacks, since the engine does its work in other processes.
class WebKitEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void navigationEventsComeInOrderWithTheCommittedAddress();
    void aPageChangingItsOwnAddressCompletesANavigation();
    void findSaysFoundOrNot();
    void pageSourceIsTheServedDocument();
    void linksComeAbsoluteInParts();
    void anIsolatedScriptSeesTheDocumentButNotThePageScripts();
    void textThatIsNoAddressRaises();
    void aMailLinkIsHandedOutNotLoaded();
    void theViewFollowsItsContainersSize();
    void aPrivateSessionWritesNothing();
    void theWindowNavigatesByItsAddressBox();
    void theWindowsKeysWorkWhileThePageHasTheKeyboard();
    void printingToAFileWritesTheEnginesPdf();
    void pageKeepsTypingAndEditingKeys_data();
    void pageKeepsTypingAndEditingKeys();

private:
    // True once a load has ended in any way, a dropped one included; false after 20 seconds
    // without an end. Success has to be read from the events or the address.
    bool navigateAndWait(const QString &path);
    // Runs the script apart from the page's own scripts and waits for the value. Both a script
    // that throws and a missing answer give an invalid QVariant; only the latter logs a warning.
    QVariant evaluate(const QString &script);
    // A real click of the person's (XTest, through xdotool) at the page's point.
    void click(const QPoint &pagePoint);
    // Real key presses, as xdotool names them ("ctrl+l", "Tab").
    static void press(const QStringList &keys);
    static void type(const QString &text);

    // Declared first, so it is destroyed last: the engine made from it goes before it, even if a
    // test stops early.
    std::unique_ptr<WebKitSession> session;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<HtmlEngine> engine;
    // Counts the ends of loads. Waits compare the count with an earlier reading, so loads that
    // ended before do not satisfy them.
    std::unique_ptr<QSignalSpy> completes;
    // The page's signals as text in order of arrival, such as "before <address>" or "end". Tests
    // clear it to look at one action alone.
    QStringList events;
};

void WebKitEngineTest::initTestCase()
{
    // The mouse and keyboard helpers drive an X server through xdotool. On another Qt platform
    // this fails, and a failure in initTestCase keeps all the tests from running.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    session = std::make_unique<WebKitSession>(WebKitSession::Kind::Private);
}

void WebKitEngineTest::init()
{
    server = std::make_unique<LoopbackServer>();
    server->page(QStringLiteral("/a"), "<html><head><title>A</title></head><body>hello world</body></html>");
    engine = session->newPage();
    engine->view()->resize(400, 300);
    engine->view()->move(0, 0);
    engine->view()->show();
    // Real clicks only reach a window that is on the screen, so no test starts before the view is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(engine->view()));
    // The spy and the "end" entry below hang on the same signal and run in the same emission, so a
    // wait that sees the count rise also finds "end" in the log.
    completes = std::make_unique<QSignalSpy>(engine.get(), &HtmlEngine::DownloadComplete);
    // The list belongs to the test object and outlives each page, so what the previous test logged
    // has to go here.
    events.clear();
    HtmlEngine *page = engine.get();
    connect(page, &HtmlEngine::BeforeNavigate2, this, [this](const QString &url) { events << "before " + url; });
    connect(page, &HtmlEngine::NavigateComplete2, this, [this](const QString &url) { events << "complete " + url; });
    connect(page, &HtmlEngine::NavigationDropped, this, [this] { events << "dropped"; });
    connect(page, &HtmlEngine::DownloadBegin, this, [this] { events << "begin"; });
    connect(page, &HtmlEngine::DownloadComplete, this, [this] { events << "end"; });
    connect(page, &HtmlEngine::TitleChange, this, [this](const QString &title) { events << "title " + title; });
}

void WebKitEngineTest::cleanup()
{
    // The spy goes before the page it listens to, and the page before the server it may still be
    // loading from. A test may have dropped the page already; resetting an empty pointer does
    // nothing.
    completes.reset();
    engine.reset();
    server.reset();
}

bool WebKitEngineTest::navigateAndWait(const QString &path)
{
    // Read before Navigate, so that an end signalled during the call itself still counts as new.
    const qsizetype before = completes->size();
    engine->Navigate(server->url(path).toString());
    return WaitUntil([&] { return completes->size() > before; }, 20000);
}

QVariant WebKitEngineTest::evaluate(const QString &script)
{
    QVariant answer;
    bool answered = false;
    engine->runIsolatedScript(script, [&](const QVariant &result) {
        answer = result;
        answered = true;
    });
    if (!WaitUntil([&] { return answered; }, 10000))
        qWarning("the script did not answer");
    return answer;
}

void WebKitEngineTest::click(const QPoint &pagePoint)
{
    // xdotool moves the pointer in screen coordinates, while callers give a point within the view.
    const QPoint at = engine->view()->mapToGlobal(pagePoint);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")}),
        0);
}

void WebKitEngineTest::press(const QStringList &keys)
{
    // All the keys go in one xdotool run, in the order given. They reach whatever window has the X
    // keyboard, not a chosen widget, so the focus must be right before the call.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys), 0);
    // xdotool returns before the keys have passed through the X server, Qt and the page. This wait
    // keeps the event loop running meanwhile.
    QTest::qWait(300);
}

void WebKitEngineTest::type(const QString &text)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), text}), 0);
    QTest::qWait(300);
}

// The events of a load as the window reads them, with the address after any
// redirect; the title belongs to that address.
void WebKitEngineTest::navigationEventsComeInOrderWithTheCommittedAddress()
{
    server->redirect(QStringLiteral("/moved"), QStringLiteral("/a"));
    QSignalSpy progress(engine.get(), &HtmlEngine::ProgressChange);
    // A fresh page has no document; the same question is asked again after the load, when the
    // answer must have changed.
    QVERIFY(!engine->hasDocument());
    QVERIFY(navigateAndWait(QStringLiteral("/moved")));
    const QString a = server->url(QStringLiteral("/a")).toString();
    // The title may come after the end of the load, so it is awaited before the log is compared.
    QTRY_VERIFY(events.contains(QStringLiteral("title A")));
    const QStringList expected = {"before " + server->url(QStringLiteral("/moved")).toString(), "begin",
        "complete " + a, "end"};
    // Comparing the whole list also rules out repeats and extra events: the redirect gives neither
    // a second "before" nor a "complete" for /moved.
    QCOMPARE(withoutTitles(events), expected);
    QVERIFY(events.indexOf(QStringLiteral("title A")) > events.indexOf("complete " + a));
    QCOMPARE(engine->url().toString(), a);
    QCOMPARE(engine->title(), QStringLiteral("A"));
    QVERIFY(engine->hasDocument());
    QVERIFY(!engine->sameDocumentCommit());
    QVERIFY(!progress.isEmpty());
    // The last report must be 100 of 100, or a progress bar fed by it would stay part full.
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QCOMPARE(progress.last().at(1).toInt(), 100);

    // An answer the engine cannot show ends without a page: dropped, and
    // the page before stays.
    server->page(QStringLiteral("/file.bin"), "\x01\x02\x03", "application/octet-stream");
    events.clear();
    // The dropped load still has to signal its end, otherwise this wait would run out.
    QVERIFY(navigateAndWait(QStringLiteral("/file.bin")));
    QCOMPARE(events.first(), "before " + server->url(QStringLiteral("/file.bin")).toString());
    QVERIFY2(events.contains(QStringLiteral("dropped")), qPrintable(events.join(u'|')));
    QVERIFY(!events.join(u'|').contains(QLatin1String("complete")));
    QCOMPARE(engine->url().toString(), a);
}

void WebKitEngineTest::aPageChangingItsOwnAddressCompletesANavigation()
{
    QVERIFY(navigateAndWait(QStringLiteral("/a")));
    QVERIFY(!engine->sameDocumentCommit());
    events.clear();
    bool sameDocument = false;
    // The flag is read inside the signal, where a listener would need it to tell this commit from
    // a real load. Reading it only later would not prove it was already set by then.
    connect(engine.get(), &HtmlEngine::NavigateComplete2, this, [&] { sameDocument = engine->sameDocumentCommit(); });
    evaluate(QStringLiteral("history.pushState({}, '', 'pushed?x=1')"));
    // The script's relative address resolves against /a, which gives /pushed?x=1 on the same
    // server.
    const QString pushed = server->url(QStringLiteral("/pushed?x=1")).toString();
    // A late title of the page's own load may come too; nothing else may.
    QTRY_COMPARE(withoutTitles(events), QStringList{"complete " + pushed});
    QVERIFY(sameDocument);
    QCOMPARE(engine->url().toString(), pushed);
}

void WebKitEngineTest::findSaysFoundOrNot()
{
    QVERIFY(navigateAndWait(QStringLiteral("/a")));
    // The page says "hello world": WORLD matches when case is ignored and fails when it counts,
    // and "absent" fails on its own account.
    const struct {
        QString text;
        bool matchCase;
        bool found;
    } cases[] = {{"world", false, true}, {"WORLD", false, true}, {"WORLD", true, false}, {"absent", false, false}};
    for (const auto &test : cases) {
        std::optional<bool> found;
        bool answeredInside = false;
        engine->findText(test.text, test.matchCase, false, [&](bool result) { found = result; });
        // The answer must not come while findText is still running, so callers can rely on
        // finishing their own work first. This is noted before any event is processed; the wait
        // for the answer comes after.
        answeredInside = found.has_value();
        QVERIFY2(!answeredInside, qPrintable(test.text));
        QTRY_VERIFY2(found.has_value(), qPrintable(test.text));
        QCOMPARE(*found, test.found);
    }
    engine->stopFinding();
}

void WebKitEngineTest::pageSourceIsTheServedDocument()
{
    // The script adds text to the live document, so source rebuilt from the document would contain
    // it once more as plain text and differ. The two bytes of the accented letter check the
    // decoding by the charset in the header.
    const QByteArray html = "<html><head><title>src</title></head><body><p>caf\xc3\xa9 "
                            "<script>document.body.append('added')</script></p></body></html>";
    server->page(QStringLiteral("/src"), html, "text/html; charset=utf-8");
    QVERIFY(navigateAndWait(QStringLiteral("/src")));
    std::optional<QString> source;
    engine->pageSource([&](QString text) { source = text; });
    // As with finding, the answer comes only after the call has returned.
    QVERIFY(!source);
    QTRY_VERIFY(source);
    QCOMPARE(*source, QString::fromUtf8(html));
}

void WebKitEngineTest::linksComeAbsoluteInParts()
{
    // The first two links are relative and the third is absolute already. The one inside the SVG
    // is not expected in the result, so both counts below are 3, not 4.
    server->page(QStringLiteral("/links"),
        "<html><body><a href='a'>a</a> <a href='/b?q=1#f'>b</a> <a href='http://other.test/'>c</a>"
        "<svg><a href='svg'><text>s</text></a></svg></body></html>");
    QVERIFY(navigateAndWait(QStringLiteral("/links")));
    QList<LinkPart> parts;
    engine->collectLinks([&](LinkPart part) { parts << part; });
    // Links may arrive in several parts; only the part marked last ends the list. The emptiness
    // test comes first because last() needs an element.
    QTRY_VERIFY(!parts.isEmpty() && parts.last().last);
    QStringList targets;
    for (const LinkPart &part : parts)
        targets << part.targets;
    QCOMPARE(targets, (QStringList{server->url(QStringLiteral("/a")).toString(),
                          server->url(QStringLiteral("/b?q=1#f")).toString(), QStringLiteral("http://other.test/")}));
    QCOMPARE(parts.last().total, 3);

    // The answer may itself be empty, when there are no properties to give, so a separate flag
    // tells "answered with nothing" from "not answered yet".
    bool answered = false;
    std::optional<PageProperties> properties;
    engine->pageProperties([&](std::optional<PageProperties> answer) {
        properties = answer;
        answered = true;
    });
    QTRY_VERIFY(answered);
    QVERIFY(properties.has_value());
    QCOMPARE(properties->address, server->url(QStringLiteral("/links")));
    QCOMPARE(properties->links, 3);
}

void WebKitEngineTest::anIsolatedScriptSeesTheDocumentButNotThePageScripts()
{
    server->page(QStringLiteral("/secret"),
        "<html><head><title>secret</title><script>var secret = 42; window.shared = 'page';</script></head>"
        "<body></body></html>");
    QVERIFY(navigateAndWait(QStringLiteral("/secret")));
    // The isolated script shares the document but has its own global object: neither the page's
    // variable nor its property on window exists there. typeof gives "undefined" for a missing
    // name where a plain read would throw.
    QCOMPARE(evaluate(QStringLiteral("typeof secret + ' ' + typeof window.shared")).toString(),
        QStringLiteral("undefined undefined"));
    QCOMPARE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("secret"));
    // Values come back as Qt's engine gives them: maps, lists, numbers, text.
    const QVariantMap map = evaluate(QStringLiteral("({n: 2.5, list: [1, 'x'], flag: true})")).toMap();
    QCOMPARE(map.value(QStringLiteral("n")).toDouble(), 2.5);
    QCOMPARE(map.value(QStringLiteral("list")).toList().value(1).toString(), QStringLiteral("x"));
    QCOMPARE(map.value(QStringLiteral("flag")).toBool(), true);
    QVERIFY(!evaluate(QStringLiteral("throw new Error('no')")).isValid());

    // The zoom both ways: the page's own CSS zoom from text, the engine's factor.
    std::optional<std::optional<QString>> zoomError;
    engine->setZoom(QStringLiteral("150%"), [&](std::optional<QString> error) { zoomError = error; });
    // The outer optional says whether the callback has run, the inner one holds the error. A
    // success is therefore an outer value with nothing inside.
    QTRY_VERIFY(zoomError.has_value());
    QVERIFY(!zoomError->has_value());
    QCOMPARE(evaluate(QStringLiteral("document.body.style.zoom")).toString(), QStringLiteral("150%"));
    engine->setZoomFactor(1.25);
    QCOMPARE(engine->zoomFactor(), 1.25);
}

void WebKitEngineTest::textThatIsNoAddressRaises()
{
    // The bracket of the IPv6 host is never closed, so no valid address can be made of it. The
    // message must quote the text so the person can see what was refused.
    const QString bad = QStringLiteral("http://[::1");
    try {
        engine->Navigate(bad);
        QFAIL("no error raised");
    } catch (const VantreelError &error) {
        QVERIFY2(error.message().contains(bad), qPrintable(error.message()));
    }
    // Empty text is a blank page, not an error.
    const qsizetype before = completes->size();
    engine->Navigate(QString());
    QTRY_VERIFY(completes->size() > before);
    QCOMPARE(engine->url(), QUrl(QStringLiteral("about:blank")));
    QVERIFY_THROWS_EXCEPTION(VantreelError, engine->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser));
}

void WebKitEngineTest::aMailLinkIsHandedOutNotLoaded()
{
    // With no margin and a block of 200 by 100 pixels, the link covers the top left corner, so the
    // click at 50, 50 lands on it whatever the font.
    server->page(QStringLiteral("/mail"),
        "<html><head><title>mail</title></head><body style='margin:0'>"
        "<a href='mailto:someone@example.org' style='display:block;width:200px;height:100px'>write</a></body></html>");
    QVERIFY(navigateAndWait(QStringLiteral("/mail")));
    QSignalSpy external(engine.get(), &HtmlEngine::ExternalLinkRequested);
    events.clear();
    click(QPoint(50, 50));
    QTRY_COMPARE(external.size(), 1);
    QCOMPARE(external.at(0).at(0).toString(), QStringLiteral("mailto:someone@example.org"));
    // Nothing signals that a load did not start, so a wrong one gets a moment to show up in the
    // log.
    QTest::qWait(200);
    QCOMPARE(withoutTitles(events), QStringList{});
    QCOMPARE(engine->url(), server->url(QStringLiteral("/mail")));
}

void WebKitEngineTest::theViewFollowsItsContainersSize()
{
    QVERIFY(navigateAndWait(QStringLiteral("/a")));
    engine->view()->resize(640, 480);
    // The size is asked of the page itself, not of the widget. It reaches the page's process some
    // time after resize(), so the script is run again until it agrees.
    QTRY_COMPARE(evaluate(QStringLiteral("[innerWidth, innerHeight]")).toList(), (QVariantList{640, 480}));
}

// Cookies and site storage of a private session stay in memory; the same
// page in a persistent session keeps its cookie on disk.
void WebKitEngineTest::aPrivateSessionWritesNothing()
{
    // Max-Age makes this a lasting cookie; one without an age would not be expected on disk even
    // in a persistent session. Cache-Control lets the answer be cached, and the script uses two
    // kinds of site storage, so each has something to write.
    server->respond(QStringLiteral("/keep"), 200,
        "Content-Type: text/html\r\nSet-Cookie: kept=1; Max-Age=3600\r\nCache-Control: max-age=3600\r\n",
        "<html><head><title>keep</title></head><body><script>localStorage.setItem('k', 'v');"
        "indexedDB.open('db', 1);</script></body></html>");
    const auto visit = [this](WebKitSession::Kind kind, const QString &storage, const QString &cache) {
        WebKitSession visited(kind, storage, cache);
        // Declared after its session, so the page is destroyed first. Both are gone when the visit
        // returns, and anything written while closing is there to be found.
        std::unique_ptr<HtmlEngine> page = visited.newPage();
        page->view()->show();
        page->Navigate(server->url(QStringLiteral("/keep")).toString());
        // A new session starts its web and network processes first.
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("keep"), 40000);
        // The title can be there before the storage calls and their writes are done.
        QTest::qWait(500);
    };
    QTemporaryDir folder;
    const QString storage = folder.filePath(QStringLiteral("storage"));
    const QString cache = folder.filePath(QStringLiteral("cache"));
    visit(WebKitSession::Kind::Private, storage, cache);
    QTest::qWait(200);
    QCOMPARE(filesUnder(storage), QStringList{});
    QCOMPARE(filesUnder(cache), QStringList{});

    // The same page and paths with a persistent session do leave a file, which shows that the
    // empty folders above come from the private kind and not from a page that stores nothing.
    visit(WebKitSession::Kind::Persistent, storage, cache);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(storage + QStringLiteral("/cookies.sqlite")), 10000);
}

void WebKitEngineTest::theWindowNavigatesByItsAddressBox()
{
    server->page(QStringLiteral("/start"), "<html><head><title>start</title></head><body>start</body></html>");
    server->page(QStringLiteral("/b"), "<html><head><title>page b</title></head><body>b</body></html>");
    // The services and settings are declared before the windows that use them, so they are still
    // alive when the windows are destroyed.
    FakeServices fakes;
    MainSettings settings;
    settings.startPage = server->url(QStringLiteral("/start")).toString();
    BrowserWindows windows(*session, fakes.services(), settings);
    TMainForm *window = windows.openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE_WITH_TIMEOUT(window->engine().title(), QStringLiteral("start"), 20000);
    auto *urls = window->findChild<QComboBox *>(QStringLiteral("URLs"));
    const QString b = server->url(QStringLiteral("/b")).toString();
    EnterAddress(*urls, b);
    QTRY_COMPARE_WITH_TIMEOUT(window->engine().title(), QStringLiteral("page b"), 20000);
    // The title and the address box are updated by separate signals, so the box may lag a little
    // behind the title.
    QTRY_COMPARE(urls->currentText(), b);
    QCOMPARE(window->windowTitle(), QStringLiteral("Vantreel - Page address: ") + b);
    QCOMPARE(window->engine().url().toString(), b);
    // One entry for the start page and one for /b; a load recorded twice would make it 3.
    QCOMPARE(window->history().count(), 2);
}

// The page's GTK window has the X keyboard while the person works in it: the
// window's shortcuts and the Tab between the window and the page still work,
// and the keys follow Qt's focus when it leaves the page, even with the
// pointer over the page (where X gives the keys to the page's window).
void WebKitEngineTest::theWindowsKeysWorkWhileThePageHasTheKeyboard()
{

    // Each key pressed in the page is logged with a space after it, which lets a later check look
    // for one key by name.
    server->page(QStringLiteral("/form"),
        "<html><head><title>form</title></head><body>"
        "<input id=a><br><input id=b><p id=log></p>"
        "<script>addEventListener('keydown', e => log.textContent += e.key + ' ')</script></body></html>");
    FakeServices fakes;
    MainSettings settings;
    settings.startPage = server->url(QStringLiteral("/form")).toString();
    BrowserWindows windows(*session, fakes.services(), settings);
    TMainForm *window = windows.openWindow();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE_WITH_TIMEOUT(window->engine().title(), QStringLiteral("form"), 20000);
    auto *urls = window->findChild<QComboBox *>(QStringLiteral("URLs"));
    QWidget *page = window->engine().view();
    // From here on evaluate() and click() cannot be used, as they work on the page just dropped.
    // That is why this test has its own ask() and calls xdotool itself.
    engine.reset(); // the window's page is the one asked below
    const auto ask = [&](const QString &script) {
        QVariant answer;
        bool answered = false;
        window->engine().runIsolatedScript(script, [&](const QVariant &result) {
            answer = result;
            answered = true;
        });
        WaitUntil([&] { return answered; }, 10000);
        return answer.toString();
    };
    const QString address = urls->currentText();

    // A click in the page's second field gives it the keys.
    const QJsonObject box = QJsonDocument::fromJson(
        ask(QStringLiteral("JSON.stringify(document.getElementById('b').getBoundingClientRect())")).toUtf8())
                                .object();
    // The point is 10 pixels inside the field's left edge and at half its height: a box at x 8, y
    // 30 and 20 high is clicked at 18, 40 in the page.
    const QPoint at = page->mapToGlobal(QPoint(int(box.value("x").toDouble()) + 10,
        int(box.value("y").toDouble() + box.value("height").toDouble() / 2)));
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")}),
        0);
    // The focus moves in stages: first Qt's focus goes to the view, then the page makes the field
    // active. Typing before both are done could lose letters or send them elsewhere.
    QTRY_COMPARE(QApplication::focusWidget(), page);
    QTRY_COMPARE(ask(QStringLiteral("document.activeElement.id")), QStringLiteral("b"));
    QTest::qWait(500);
    type(QStringLiteral("ab"));
    QTRY_COMPARE(ask(QStringLiteral("document.getElementById('b').value")), QStringLiteral("ab"));

    // The window's key for the address box, pressed in the page.
    press({QStringLiteral("ctrl+l")});
    QTRY_VERIFY(urls->hasFocus());
    // The whole address is selected, so the next typing replaces it; the box must then read just
    // "zz".
    QCOMPARE(urls->lineEdit()->selectedText(), address);
    // Had the page seen the shortcut too, its log would read like "a b Control l ", with the l
    // between spaces.
    QVERIFY(!ask(QStringLiteral("document.getElementById('log').textContent")).contains(QLatin1String(" l ")));
    // The pointer is still over the page: the typing reaches the box.
    type(QStringLiteral("zz"));
    QTRY_COMPARE(urls->currentText(), QStringLiteral("zz"));
    QCOMPARE(ask(QStringLiteral("document.getElementById('b').value")), QStringLiteral("ab"));

    // Tab from the box gives the page the keys again. (Typing into the page
    // after it is checked by hand with a window manager: on a bare X server
    // the page's process drops it.)
    press({QStringLiteral("Tab")});
    QTRY_COMPARE(QApplication::focusWidget(), page);
    // The Tab moved the focus and left the typed text in the box alone.
    QCOMPARE(urls->currentText(), QStringLiteral("zz"));

    // Shift+Tab before the page's first control leaves it for the box.
    press({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")});
    QTRY_VERIFY(urls->hasFocus());
    type(QStringLiteral("y"));
    // Only the end is checked, since "y" may replace the text or follow it, depending on what is
    // selected when the box gets the focus.
    QTRY_VERIFY(urls->currentText().endsWith(QLatin1Char('y')));

    // F6 from inside the page.
    press({QStringLiteral("Tab")});
    QTRY_COMPARE(QApplication::focusWidget(), page);
    press({QStringLiteral("F6")});
    QTRY_VERIFY(urls->hasFocus());
}

// A printer with a file name gets the engine's own PDF: text as text.
void WebKitEngineTest::printingToAFileWritesTheEnginesPdf()
{
    server->page(QStringLiteral("/print"),
        "<html><head><title>print</title></head><body><h1>Printed heading</h1><p>Some words.</p></body></html>");
    QVERIFY(navigateAndWait(QStringLiteral("/print")));
    QTemporaryDir folder;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("page.pdf")));
    std::optional<bool> printed;
    engine->print(&printer, [&](bool ok) { printed = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(printed.has_value(), 30000);
    QVERIFY(*printed);
    QFile pdf(printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // A font and no image mean the words were drawn as text, not as a picture of the page.
    // pdftotext below then confirms that they can be read back.
    QVERIFY(bytes.contains("/Font"));
    QVERIFY(!bytes.contains("/Subtype /Image"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QVERIFY(text.readAllStandardOutput().contains("Printed heading"));

    // The same PDF as bytes, for Save as PDF.
    std::optional<QByteArray> saved;
    engine->printToPdf(printer.pageLayout(), {}, [&](const QByteArray &pdf) { saved = pdf; });
    QTRY_VERIFY_WITH_TIMEOUT(saved.has_value(), 30000);
    QVERIFY(saved->startsWith("%PDF"));
    QVERIFY(saved->contains("/Font"));

    // A folder that cannot be written: the print fails, and says so.
    printer.setOutputFileName(QStringLiteral("/proc/vantreel-no-such-folder/page.pdf"));
    // Without this the next wait would end at once on the first print's answer.
    printed.reset();
    // /proc takes no new folders, not even from root, so this path fails whoever runs the test.
    engine->print(&printer, [&](bool ok) { printed = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(printed.has_value(), 30000);
    QVERIFY(!*printed);
}

// Typing, the caret's keys and a field's editing keys stay with the page;
// the rest go to the window's shortcuts first.
void WebKitEngineTest::pageKeepsTypingAndEditingKeys_data()
{
    // The first two columns are what GDK reports, the last two what must come out: Qt's key and
    // whether the page handles it before the window's shortcuts.
    QTest::addColumn<unsigned>("keyval");
    QTest::addColumn<unsigned>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pageKeeps");
    // GDK's modifier masks are X11's.
    constexpr unsigned shift = 1u << 0, ctrl = 1u << 2, alt = 1u << 3;
    QTest::newRow("letter") << unsigned(GDK_KEY_a) << 0u << int(Qt::Key_A) << true;
    // GDK has separate values for a and A, Qt a single key for both, with Shift kept apart in the
    // modifiers.
    QTest::newRow("capital") << unsigned(GDK_KEY_A) << shift << int(Qt::Key_A) << true;
    QTest::newRow("space") << unsigned(GDK_KEY_space) << 0u << int(Qt::Key_Space) << true;
    QTest::newRow("Tab") << unsigned(GDK_KEY_Tab) << 0u << int(Qt::Key_Tab) << true;
    // X reports Shift+Tab as a key value of its own, which Qt knows as Backtab.
    QTest::newRow("Shift+Tab") << unsigned(GDK_KEY_ISO_Left_Tab) << shift << int(Qt::Key_Backtab) << true;
    QTest::newRow("Backspace") << unsigned(GDK_KEY_BackSpace) << 0u << int(Qt::Key_Backspace) << true;
    QTest::newRow("Ctrl+Left") << unsigned(GDK_KEY_Left) << ctrl << int(Qt::Key_Left) << true;
    QTest::newRow("Ctrl+C") << unsigned(GDK_KEY_c) << ctrl << int(Qt::Key_C) << true;
    QTest::newRow("Ctrl+V") << unsigned(GDK_KEY_v) << ctrl << int(Qt::Key_V) << true;
    QTest::newRow("Ctrl+A") << unsigned(GDK_KEY_a) << ctrl << int(Qt::Key_A) << true;
    // Ctrl alone does not decide: with Shift, Z stays with the page as an editing key, while U,
    // two rows below, goes to the window.
    QTest::newRow("Ctrl+Shift+Z") << unsigned(GDK_KEY_Z) << (ctrl | shift) << int(Qt::Key_Z) << true;
    QTest::newRow("Ctrl+L") << unsigned(GDK_KEY_l) << ctrl << int(Qt::Key_L) << false;
    QTest::newRow("Ctrl+Shift+U") << unsigned(GDK_KEY_U) << (ctrl | shift) << int(Qt::Key_U) << false;
    QTest::newRow("Ctrl+plus") << unsigned(GDK_KEY_plus) << (ctrl | shift) << int(Qt::Key_Plus) << false;
    // The same arrow stays with the page under Ctrl, where it moves the caret by a word, but goes
    // to the window under Alt.
    QTest::newRow("Alt+Left") << unsigned(GDK_KEY_Left) << alt << int(Qt::Key_Left) << false;
    QTest::newRow("Alt+F") << unsigned(GDK_KEY_f) << alt << int(Qt::Key_F) << false;
    QTest::newRow("F5") << unsigned(GDK_KEY_F5) << 0u << int(Qt::Key_F5) << false;
    QTest::newRow("F6") << unsigned(GDK_KEY_F6) << 0u << int(Qt::Key_F6) << false;
    QTest::newRow("Esc") << unsigned(GDK_KEY_Escape) << 0u << int(Qt::Key_Escape) << false;
    // A Russian layout's Ctrl+L: the key's Latin name in the first group.
    QTest::newRow("Ctrl+Cyrillic de") << unsigned(GDK_KEY_Cyrillic_de) << ctrl << int(Qt::Key_L) << false;
}

void WebKitEngineTest::pageKeepsTypingAndEditingKeys()
{
    QFETCH(unsigned, keyval);
    QFETCH(unsigned, state);
    QFETCH(int, key);
    QFETCH(bool, pageKeeps);
    // The third argument is the key's Latin value, which differs from the first only in the
    // Cyrillic row. There Cyrillic_de with Ctrl comes with l, becomes Key_L and gets the same
    // answer as the plain Ctrl+L row.
    const GtkKeys::Press press = GtkKeys::fromGdk(keyval, state, keyval == GDK_KEY_Cyrillic_de ? GDK_KEY_l : keyval);
    QCOMPARE(press.key, key);
    // The modifiers come from the translation, not from the row, so they are tested too: if Ctrl
    // were lost, Ctrl+L would look like a typed l, the page would keep it, and the row would fail.
    QCOMPARE(GtkKeys::pageKeeps(QKeyCombination(press.modifiers, Qt::Key(press.key))), pageKeeps);
}

VANTREEL_TEST_MAIN(WebKitEngineTest)
#include "test_webkit_engine.moc"
