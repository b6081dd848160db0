#include "RealWindow.h"
#include "mainwindow/CloseAsker.h"
#include "TestApplication.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QToolButton>

// The window with the real engine, browsing pages from a loopback server as
// a person would: typing, clicking links, going back and forward.
class BrowsingTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typeClickBackAndForward();
    void framedPageKeepsThePageAddress();
    void addressControlsNameThePageOnScreen_data();
    void addressControlsNameThePageOnScreen();
    void stayingOnAPageKeepsItsAddressShown();
    void closingAsksThePage_data();
    void closingAsksThePage();
    void longAddressGoesWholeToTheServer();

private:
    bool loadFinished() { return w->waitForLoad(); }
    void type(const QString &text) { EnterAddress(*w->urls(), text); }
    QString addressBox() const { return w->addressBox(); }
    QString statusBar() const { return w->statusBar(); }
    QStringList addressList() const { return w->addressList(); }
    // Clicks the page's "edit" button, again until the page took the click:
    // the engine drops input until the page's first frame is on screen.
    bool clickEdit()
    {
        QWidget *input = engine->view()->focusProxy();
        return input && WaitUntil([&] {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 50));
            return evaluateJavaScriptSync(engine->page(), QStringLiteral("edited")).toBool();
        }, 10000);
    }

    std::unique_ptr<RealWindow> w;
    // Parts of the window, by the names the cases use.
    LoopbackServer *server = nullptr;
    WebEngineAdapter *engine = nullptr;
    TMainForm *window = nullptr;
};

void BrowsingTest::init()
{
    w = std::make_unique<RealWindow>([](LoopbackServer &server) {
        server.page(
            QStringLiteral("/a"), "<html><head><title>a</title></head><body><a id=link href='/b'>b</a></body></html>");
        server.page(QStringLiteral("/b"), "<html><head><title>b</title></head><body>page b</body></html>");
        server.page(QStringLiteral("/framed"), "<html><body>outer<iframe src='/b'></iframe></body></html>");
        server.respond(QStringLiteral("/empty"), 204, {});
        server.respond(QStringLiteral("/file.zip"), 200,
            "Content-Type: application/zip\r\nContent-Disposition: attachment; filename=\"file.zip\"\r\n", "PK");
        server.redirect(QStringLiteral("/moved"), QStringLiteral("/b"));
        server.hang(QStringLiteral("/account/login"));
        server.page(QStringLiteral("/editing"),
            "<html><head><title>editing</title></head><body>"
            "<button id=edit style='width:200px;height:100px' onclick='edited = true'>edit</button><script>let edited = false;"
            "addEventListener('beforeunload', event => { event.preventDefault(); event.returnValue = ''; });"
            "</script></body></html>");
        server.page(QStringLiteral("/looping"),
            "<html><head><title>looping</title></head><body>"
            "<button id=edit style='width:200px;height:100px' onclick='edited = true'>edit</button><script>let edited = false;"
            "addEventListener('beforeunload', () => { for (;;) {} });</script></body></html>");
    });
    server = &w->server;
    engine = &w->engine;
    window = w->window.get();
    QVERIFY(w->started);
    QTRY_COMPARE(addressBox(), server->url(QStringLiteral("/start")).toString());
}

void BrowsingTest::cleanup()
{
    window = nullptr;
    engine = nullptr;
    server = nullptr;
    w.reset();
}

void BrowsingTest::addressControlsNameThePageOnScreen_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("afterwards"); // JavaScript run once the navigation started
    QTest::addColumn<QString>("shown"); // the page then on screen
    QTest::addColumn<int>("historyCount");
    QTest::newRow("answer with no content") << "/empty" << "" << "/a" << 2;
    QTest::newRow("download") << "/file.zip" << "" << "/a" << 2;
    QTest::newRow("stopped by the page") << "/account/login" << "window.stop()" << "/a" << 2;
    QTest::newRow("redirect") << "/moved" << "" << "/b" << 3;
}

void BrowsingTest::addressControlsNameThePageOnScreen()
{
    // What the address box, caption and status bar show is the address of
    // the page on screen: a navigation that never commits leaves them (and
    // the history) on the page shown; a redirect shows where it landed.
    QFETCH(QString, target);
    QFETCH(QString, afterwards);
    QFETCH(QString, shown);
    QFETCH(int, historyCount);
    type(server->url(QStringLiteral("/a")).toString());
    QVERIFY(loadFinished());
    QTRY_COMPARE(addressBox(), server->url(QStringLiteral("/a")).toString());

    QSignalSpy reported(engine, &HtmlEngine::BeforeNavigate2);
    QSignalSpy settled(engine, &HtmlEngine::NavigationDropped);
    QSignalSpy committed(engine, &HtmlEngine::NavigateComplete2);
    engine->page()->runJavaScript(QStringLiteral("location.href = %1").arg(QLatin1String("'" + target.toLatin1() + "'")));
    QTRY_COMPARE(reported.size(), 1);
    if (!afterwards.isEmpty()) {
        // Requested but not on screen: a slow page's address is not shown
        // over the page still there.
        QTest::qWait(300);
        QCOMPARE(addressBox(), server->url(QStringLiteral("/a")).toString());
        QCOMPARE(statusBar(), server->url(QStringLiteral("/a")).toString());
        engine->page()->runJavaScript(afterwards);
    }
    QTRY_VERIFY_WITH_TIMEOUT(settled.size() + committed.size() > 0, 10000);

    const QString page = server->url(shown).toString();
    QTRY_COMPARE(addressBox(), page);
    QCOMPARE(statusBar(), page);
    QCOMPARE(window->windowTitle(), QStringLiteral("Vantreel - Page address: ") + page);
    QCOMPARE(window->history().count(), historyCount);
    QCOMPARE(window->history().visitIndex(), historyCount - 1);
}

void BrowsingTest::typeClickBackAndForward()
{
    const QString start = server->url(QStringLiteral("/start")).toString();
    const QString a = server->url(QStringLiteral("/a")).toString();
    const QString b = server->url(QStringLiteral("/b")).toString();

    type(a);
    QVERIFY(loadFinished());
    QTRY_COMPARE(addressBox(), a);
    QCOMPARE(statusBar(), a);
    QCOMPARE(addressList(), (QStringList{a, start}));

    engine->page()->runJavaScript(QStringLiteral("document.getElementById('link').click()"));
    QVERIFY(loadFinished());
    QTRY_COMPARE(addressBox(), b);
    QCOMPARE(statusBar(), b);
    QCOMPARE(addressList(), (QStringList{a, start})); // a link is not promoted
    QCOMPARE(window->history().visited(), (QStringList{start, a, b}));

    window->findChild<QAction *>(QStringLiteral("BackAction"))->trigger();
    QVERIFY(loadFinished());
    QTRY_COMPARE(addressBox(), a);
    QCOMPARE(engine->page()->title(), QStringLiteral("a"));

    // Alt+Left with the focus in the page.
    QVERIFY(FocusPage(*engine->view()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(loadFinished());
    QTRY_COMPARE(addressBox(), start);

    QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("ForwardBtn")), Qt::LeftButton);
    QVERIFY(loadFinished());
    QTRY_COMPARE(addressBox(), a);
    QCOMPARE(window->history().visited(), (QStringList{start, a, b}));
    QCOMPARE(window->history().visitIndex(), 1);
    QCOMPARE(addressList(), (QStringList{a, start}));
}

void BrowsingTest::framedPageKeepsThePageAddress()
{
    const QString framed = server->url(QStringLiteral("/framed")).toString();
    type(framed);
    QVERIFY(loadFinished());
    QTRY_COMPARE(server->requests.count(QStringLiteral("/b")), 1);
    QTest::qWait(100);
    QCOMPARE(addressBox(), framed);
    QCOMPARE(statusBar(), framed);
    QCOMPARE(window->history().count(), 2);
}

void BrowsingTest::stayingOnAPageKeepsItsAddressShown()
{
    // A page with unsaved work asks before it is left; the person stays.
    // The address box and caption then name the page still on screen, not
    // the address given up.
    const QString editing = server->url(QStringLiteral("/editing")).toString();
    type(editing);
    QVERIFY(loadFinished());
    // The engine asks only once the person has done something on the page.
    QVERIFY(clickEdit());

    const qsizetype asked = w->boxes.size();
    type(server->url(QStringLiteral("/b")).toString()); // answered Stay by the page-dialog driver
    QTRY_COMPARE(w->boxes.size(), asked + 1);
    QTRY_COMPARE(addressBox(), editing);
    QVERIFY2(window->windowTitle().contains(editing), qPrintable(window->windowTitle()));
    QVERIFY(evaluateJavaScriptSync(engine->page(), QStringLiteral("edited")).toBool());
    QCOMPARE(server->requests.count(QStringLiteral("/b")), 0);
}

void BrowsingTest::closingAsksThePage_data()
{
    // The page; File, Exit instead of the close box; whether the person
    // clicked on it first (the engine asks only then); how many leave
    // questions it asks ("Stay", then "Leave"); the most milliseconds the
    // window may take to go once let go.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("goneWithin");
    QTest::newRow("unsaved work: Stay, then Leave") << "/editing" << false << true << 2 << 2000;
    QTest::newRow("unsaved work, File, Exit: Stay, then Leave") << "/editing" << true << true << 2 << 2000;
    QTest::newRow("no handler") << "/b" << false << false << 0 << 2000;
    QTest::newRow("handler without a click of the person's") << "/editing" << false << false << 0 << 2000;
    QTest::newRow("handler that never returns") << "/looping" << false << true << 0 << CloseAsker::LimitMsecs + 3000;
}

void BrowsingTest::closingAsksThePage()
{
    QFETCH(QString, path);
    QFETCH(bool, byExit);
    QFETCH(bool, clicked);
    QFETCH(int, questions);
    QFETCH(int, goneWithin);
    type(server->url(path).toString());
    QVERIFY(loadFinished());
    if (clicked)
        QVERIFY(clickEdit());
    const auto closeWindow = [&] {
        if (byExit)
            window->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
        else
            window->close();
    };
    const qsizetype asked = w->boxes.size();
    if (questions > 0) {
        // "Stay": the window, the page and what was done on it remain.
        closeWindow();
        QTRY_COMPARE(w->boxes.size(), asked + 1);
        QTest::qWait(CloseAsker::LimitMsecs + 500);
        QVERIFY(window->isVisible());
        QVERIFY(evaluateJavaScriptSync(engine->page(), QStringLiteral("edited")).toBool());
        w->acceptPageDialogs = true;
    }
    QElapsedTimer closing;
    closing.start();
    closeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), goneWithin);
    QCOMPARE(w->boxes.size(), asked + questions);
    qInfo("closed %lld ms after the last close", closing.elapsed());
}

void BrowsingTest::longAddressGoesWholeToTheServer()
{
    // An address of 5,000 characters, typed, then Enter and Refresh: the
    // server sees all of it each time, and the box and history keep it whole.
    const QString start = server->url(QStringLiteral("/search?q=")).toString();
    const QString address = start + QString(5000 - start.size(), QLatin1Char('a'));
    const QString target = QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QCOMPARE(address.size(), 5000);
    type(address);
    QVERIFY(loadFinished());
    QTRY_COMPARE(server->requests.count(target), 1);
    QCOMPARE(addressBox(), address);

    window->findChild<QAction *>(QStringLiteral("Refresh2"))->trigger();
    QVERIFY(loadFinished());
    QTRY_COMPARE(server->requests.count(target), 2);
    QCOMPARE(addressBox(), address);
    QVERIFY(window->history().visited().contains(address));
}

VANTREEL_TEST_MAIN(BrowsingTest)
#include "test_browsing.moc"
