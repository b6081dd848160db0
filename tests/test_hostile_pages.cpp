#include "FakePrompts.h"
#include "HostileImage.h"
#include "RealWindow.h"
#include "TlsLoopbackServer.h"

#include "app/BrowserWindows.h"
#include "common/DisplayText.h"
#include "engine/EngineProfile.h"
#include "mainwindow/FullScreenNotice.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A site on a second loopback address that answers each request after a few
// seconds, as a slow site elsewhere would.
class SlowSite final : public QObject {
public:
    explicit SlowSite(int delay)
    {
        if (!m_server.listen(QHostAddress(QStringLiteral("127.0.0.2"))))
            qFatal("cannot listen on 127.0.0.2");
        connect(&m_server, &QTcpServer::newConnection, this, [this, delay] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QTimer::singleShot(delay, socket, [socket] {
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                  "<html><head><title>slow</title></head><body>slow site</body></html>");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.2:%1/").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

// Real windows as the program opens them, so that a page may open more.
struct ProgramWindows {
    LoopbackServer server;
    EngineProfile profile{EngineProfile::Kind::Private};
    FakeServices fakes;
    FakePrompts prompts;
    std::unique_ptr<BrowserWindows> windows;

    ProgramWindows()
    {
        MainServices services = fakes.services();
        services.prompts = &prompts;
        windows = std::make_unique<BrowserWindows>(profile, services, MainSettings{});
    }
    ~ProgramWindows() { windows.reset(); }

    static QWebEnginePage *pageOf(TMainForm *window)
    {
        return static_cast<WebEngineAdapter &>(window->engine()).page();
    }
    TMainForm *open(const QString &path)
    {
        TMainForm *window = windows->openWindow(server.url(path).toString());
        if (!QTest::qWaitForWindowExposed(window)
            || !WaitUntil([&] { return pageOf(window)->title() == path.mid(1); }, 15000))
            qWarning("%s did not load", qPrintable(path));
        return window;
    }
    // A click of the person's on the element with the id, so that the page
    // sees a user gesture.
    static bool click(TMainForm *window, const QString &id, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = {})
    {
        const QVariantList centre = evaluateJavaScriptSync(pageOf(window),
            QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                           " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                .arg(id))
                                        .toList();
        QWidget *input = window->engine().view()->focusProxy();
        if (!input || centre.size() != 2)
            return false;
        QTest::mouseClick(input, button, modifiers, QPoint(centre[0].toInt(), centre[1].toInt()));
        return true;
    }
};

} // namespace

// Pages that try to break the window through the text it shows of them, in
// the real window with the real engine.
class HostilePagesTest final : public QObject {
    Q_OBJECT

private slots:
    void longAddressLeavesTheWindowAsItWas();
    void hugeTitleShowsCutInPageProperties();
    void onlyThePagesOwnAddressAsksAboutItsCertificate_data();
    void onlyThePagesOwnAddressAsksAboutItsCertificate();
    void fullScreenNoticeNamesTheSiteOverTheWindowAndGoes_data();
    void fullScreenNoticeNamesTheSiteOverTheWindowAndGoes();
    void aLinkOpenedToReadLaterGoesBehind_data();
    void aLinkOpenedToReadLaterGoesBehind();
    // Last: should the engine's crash on this path come back it ends the
    // program, and the cases above have reported by then.
    void writingIntoAWindowJustOpenedLeavesTheProgramRunning_data();
    void writingIntoAWindowJustOpenedLeavesTheProgramRunning();
};

void HostilePagesTest::longAddressLeavesTheWindowAsItWas()
{
    RealWindow w([](LoopbackServer &server) {
        server.page(QStringLiteral("/long"),
            "<html><body style='margin:0'><a id=far style='display:block;width:100%;height:100%'>far</a>"
            "<script>document.getElementById('far').href = '/far?' + 'a'.repeat(100000);</script></body></html>");
        server.page(QStringLiteral("/next"), "<html><head><title>next</title></head><body>next</body></html>");
    });
    auto *status = w.window->findChild<QLabel *>(QStringLiteral("StatusPanel"));
    const QSize size = w.window->size();

    w.typeAndEnter(w.server.url(QStringLiteral("/long")).toString());
    QWidget *page = w.engine.view()->focusProxy();
    QVERIFY(page);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(WaitUntil([status] { return status->text().contains(QStringLiteral("/far?aaa")); }, 20000));
    QTest::qWait(200);
    QCOMPARE(w.window->size(), size);
    QVERIFY(status->text().size() <= DisplayText::MaxLength);
    QVERIFY(status->geometry().right() <= w.window->width());

    w.typeAndEnter(w.server.url(QStringLiteral("/next")).toString());
    QTRY_COMPARE(status->text(), w.server.url(QStringLiteral("/next")).toString());
    QTest::qWait(200);
    QCOMPARE(w.window->size(), size);
}

void HostilePagesTest::hugeTitleShowsCutInPageProperties()
{
    HostileImage image;
    RealWindow w([&image](LoopbackServer &server) {
        server.page(QStringLiteral("/title"),
            QStringLiteral("<html><head><title>%1</title></head><body>"
                           "<script>document.title += 't'.repeat(10000000);</script></body></html>")
                .arg(image.markup())
                .toUtf8());
    });
    w.typeAndEnter(w.server.url(QStringLiteral("/title")).toString());

    QElapsedTimer shown;
    shown.start();
    w.window->findChild<QAction *>(QStringLiteral("PageProperties1"))->trigger();
    QLineEdit *title = nullptr;
    QVERIFY(WaitUntil(
        [&] {
            auto *dialog = w.window->findChild<QWidget *>(QStringLiteral("pagePropertiesDialog"));
            if (dialog && dialog->isVisible())
                title = dialog->findChild<QLineEdit *>(QStringLiteral("title"));
            return title != nullptr;
        },
        30000));
    qInfo("the dialog showed %lld ms after the command", shown.elapsed());
    QVERIFY(title->text().startsWith(image.markup()));
    QCOMPARE(title->text().size(), DisplayText::MaxLength);
    QTest::qWait(100);
    QVERIFY(!image.openForReading());
}

void HostilePagesTest::aLinkOpenedToReadLaterGoesBehind_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("behind");
    QTest::newRow("middle button") << Qt::MiddleButton << Qt::KeyboardModifiers() << true;
    QTest::newRow("Ctrl+click") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+click") << Qt::LeftButton
                                      << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

void HostilePagesTest::aLinkOpenedToReadLaterGoesBehind()
{
    // A page that would have the person lose the page at hand: its links
    // opened to read later came up over it, exactly where it was.
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, behind);
    ProgramWindows w;
    w.server.page(QStringLiteral("/later"), "<html><head><title>later</title></head><body>later</body></html>");
    w.server.page(QStringLiteral("/reading"),
        "<html><head><title>reading</title></head><body>"
        "<a id=link href='/later' style='display:block;height:40px'>read later</a></body></html>");
    TMainForm *reading = w.open(QStringLiteral("/reading"));
    QVERIFY(QTest::qWaitForWindowActive(reading));
    const auto windowOpened = [&] { return w.windows->windows().size() >= 2; };
    QVERIFY(WaitUntil(
        [&] {
            return windowOpened()
                || (ProgramWindows::click(reading, QStringLiteral("link"), button, modifiers)
                    && WaitUntil(windowOpened, 3000));
        },
        20000));
    TMainForm *later = w.windows->windows().last();
    QTRY_VERIFY(later->isVisible());
    QTRY_COMPARE(ProgramWindows::pageOf(later)->title(), QStringLiteral("later"));
    QTRY_COMPARE(QApplication::activeWindow(), behind ? reading : later);
    QCOMPARE(ProgramWindows::pageOf(reading)->title(), QStringLiteral("reading"));
    // Not where the page being read is: both are seen.
    QVERIFY(later->frameGeometry().topLeft() != reading->frameGeometry().topLeft());
}

void HostilePagesTest::writingIntoAWindowJustOpenedLeavesTheProgramRunning_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("delay");
    for (const char *target : {"slow", "same", "empty"})
        for (int delay : {0, 10, 100, 1500})
            QTest::addRow("%s after %d ms", target, delay) << QString::fromLatin1(target) << delay;
}

void HostilePagesTest::writingIntoAWindowJustOpenedLeavesTheProgramRunning()
{
    // The engine ended the program here (SIGSEGV inside libQt6WebEngineCore)
    // when the written document of a window just opened was first painted,
    // also long after the window was shown.
    QFETCH(QString, target);
    QFETCH(int, delay);
    SlowSite slow(3000);
    ProgramWindows w;
    w.server.page(QStringLiteral("/c"), "<html><head><title>c</title></head><body>page c</body></html>");
    const QString address = target == QLatin1String("slow") ? slow.url().toString()
        : target == QLatin1String("same")                    ? w.server.url(QStringLiteral("/c")).toString()
                                                             : QString();
    w.server.page(QStringLiteral("/opener"),
        QStringLiteral("<html><head><title>opener</title></head><body>"
                       "<button id=open style='height:40px' onclick='openAndWrite()'>open</button><script>"
                       "function openAndWrite() {"
                       "  const w = window.open(%1);"
                       "  const write = () => w.document.write('<h1>Bank</h1>');"
                       "  if (%2 === 0) write(); else setTimeout(write, %2);"
                       "}</script></body></html>")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{address}).toJson(QJsonDocument::Compact)).mid(1).chopped(1))
            .arg(delay)
            .toUtf8());
    TMainForm *opener = w.open(QStringLiteral("/opener"));
    // On a busy machine a click that comes before the page's first frame is
    // lost: the person would click again, and so does the test.
    const auto windowOpened = [&] { return w.windows->windows().size() >= 2; };
    QVERIFY(WaitUntil(
        [&] {
            return windowOpened()
                || (ProgramWindows::click(opener, QStringLiteral("open")) && WaitUntil(windowOpened, 3000));
        },
        20000));
    TMainForm *opened = w.windows->windows().last();
    QTRY_VERIFY(opened->isVisible());

    // The written page, or the other site once it answered.
    QWebEnginePage *page = ProgramWindows::pageOf(opened);
    QString shown;
    QVERIFY2(WaitUntil(
                 [&] {
                     shown = evaluateJavaScriptSync(page,
                         QStringLiteral("document.title + '|' + (document.body ? document.body.innerText : '')"))
                                 .toString();
                     return shown.contains(QLatin1String("Bank")) || shown == QLatin1String("slow|slow site")
                         || (target != QLatin1String("slow") && shown.startsWith(QLatin1String("c|")));
                 },
                 15000),
        qPrintable(shown));
    // Both windows still answer.
    QCOMPARE(evaluateJavaScriptSync(ProgramWindows::pageOf(opener), QStringLiteral("document.title")).toString(),
        QStringLiteral("opener"));
}

void HostilePagesTest::onlyThePagesOwnAddressAsksAboutItsCertificate_data()
{
    QTest::addColumn<bool>("redirected");
    QTest::addRow("typed") << false;
    QTest::addRow("redirected there") << true;
}

void HostilePagesTest::onlyThePagesOwnAddressAsksAboutItsCertificate()
{
    QFETCH(bool, redirected);
    TlsLoopbackServer tls;
    tls.page(QStringLiteral("/secure"), "<html><head><title>secure</title></head><body>over TLS</body></html>");
    ProgramWindows w;
    QByteArray images;
    for (int i = 0; i < 20; ++i)
        images += "<img onerror='failed()' src='" + tls.url(QStringLiteral("/%1.png").arg(i)).toEncoded() + "'>";
    w.server.page(QStringLiteral("/images"),
        "<html><head><title>images</title><script>let count = 0;"
        "function failed() { document.title = 'failed ' + ++count; }</script></head><body>"
            + images + "<iframe src='" + tls.url(QStringLiteral("/secure")).toEncoded() + "'></iframe></body></html>");
    w.server.respond(QStringLiteral("/away"), 302, "Location: " + tls.url(QStringLiteral("/secure")).toEncoded() + "\r\n");

    TMainForm *window = w.windows->openWindow(w.server.url(QStringLiteral("/images")).toString());
    QVERIFY(WaitUntil([&] { return ProgramWindows::pageOf(window)->title() == QLatin1String("failed 20"); }, 20000));
    QTest::qWait(300);
    QCOMPARE(w.prompts.certificates.size(), std::size_t(0));
    QVERIFY2(tls.requests.isEmpty(), qPrintable(tls.requests.join(' ')));

    // The page's own address still asks, and Go back leaves the page as it was.
    const QUrl target = redirected ? w.server.url(QStringLiteral("/away")) : tls.url(QStringLiteral("/secure"));
    window->findChild<QComboBox *>(QStringLiteral("URLs"))->setEditText(target.toString());
    window->GoToAddress();
    QTRY_COMPARE_WITH_TIMEOUT(w.prompts.certificates.size(), std::size_t(1), 15000);
    QCOMPARE(w.prompts.certificates[0].url.path(), QStringLiteral("/secure"));
    QTest::qWait(300);
    QCOMPARE(ProgramWindows::pageOf(window)->title(), QStringLiteral("failed 20"));
    QVERIFY(tls.requests.isEmpty());
}

void HostilePagesTest::fullScreenNoticeNamesTheSiteOverTheWindowAndGoes_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("text");
    QTest::addRow("plain") << QStringLiteral("bank.example") << QStringLiteral("bank.example is now full screen. Press Esc to leave.");
    QTest::addRow("no host") << QString() << QStringLiteral("This page is now full screen. Press Esc to leave.");
    // A Cyrillic lookalike of a Latin name stays in its encoded form; markup stays text.
    QTest::addRow("lookalike") << QStringLiteral("xn--80ak6aa92e.com")
                               << QStringLiteral("xn--80ak6aa92e.com is now full screen. Press Esc to leave.");
    QTest::addRow("markup") << QStringLiteral("<b>a</b>") << DisplayText::host(QStringLiteral("<b>a</b>"))
            + QStringLiteral(" is now full screen. Press Esc to leave.");
}

void HostilePagesTest::fullScreenNoticeNamesTheSiteOverTheWindowAndGoes()
{
    QFETCH(QString, host);
    QFETCH(QString, text);
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FullScreenNotice notice(&window);
    notice.show(host);
    QCOMPARE(notice.text(), text);
    QVERIFY(notice.isVisible());
    QVERIFY(notice.isWindow());
    QVERIFY(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(notice.findChild<QLabel *>()->textFormat(), Qt::PlainText);

    // Over the top centre of the window, also once the window has changed its size.
    const auto overTopCentre = [&] {
        const QRect over = notice.geometry();
        const QRect under(window.mapToGlobal(QPoint(0, 0)), window.size());
        return under.contains(over) && qAbs(over.center().x() - under.center().x()) <= 1
            && over.bottom() < under.top() + under.height() / 4;
    };
    QVERIFY(overTopCentre());
    window.setGeometry(0, 0, 1200, 900);
    QTRY_VERIFY(overTopCentre());

    // Shown again, it starts its time anew; then it goes by itself.
    QTest::qWait(FullScreenNotice::ShownMs / 2);
    notice.show(host);
    QTest::qWait(FullScreenNotice::ShownMs * 3 / 4);
    QVERIFY(notice.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), FullScreenNotice::ShownMs);
}

VANTREEL_TEST_MAIN(HostilePagesTest)
#include "test_hostile_pages.moc"
