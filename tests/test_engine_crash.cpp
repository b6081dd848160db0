#include "EngineFixture.h"
#include "TestApplication.h"

#include "engine/CrashPage.h"
#include "engine/EnginePage.h"
#include "engine/WebEngineAdapter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <memory>
#include <optional>

#include <csignal>
#include <sys/types.h>

// What the adapter does when the page's engine process ends, against the real
// Qt WebEngine: the renderer is killed from outside, as the system's
// out-of-memory killer or a crash would end it.
class EngineCrashTest final : public EngineCase {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void killedPageIsLoadedAgainOnceUnreported();
    void repeatedCrashShowsCrashPageUnreported();
    void crashPageLeadsBackToTheAddress_data();
    void crashPageLeadsBackToTheAddress();
    void navigationRightAfterCrashWins();

private:
    bool navigateAndWait(const QString &address);
    bool waitForLoad(qsizetype before);
    void killRenderer();
    void crashTwice();
    QString pageHtml();
    QVariant runScript(const QString &script);
    qsizetype requestsForA() const { return server->requests.count(pathA); }

    std::unique_ptr<QSignalSpy> terminations;
    QString pathA;
    QUrl pageA;
};

void EngineCrashTest::init()
{
    startEngine();
    // Markup-like text in the query: the crash page must show it as it is.
    pathA = QStringLiteral("/a?q=&lt;b&gt;x&amp;y");
    server->page(pathA, "<html><body>page a</body></html>");
    server->page(QStringLiteral("/b"), "<html><body>page b</body></html>");
    pageA = server->url(pathA);
    terminations = std::make_unique<QSignalSpy>(engine->page(), &QWebEnginePage::renderProcessTerminated);
}

void EngineCrashTest::cleanup()
{
    terminations.reset();
    stopEngine();
}

bool EngineCrashTest::waitForLoad(qsizetype before)
{
    return fixture->waitForLoad(before);
}

bool EngineCrashTest::navigateAndWait(const QString &address)
{
    return fixture->navigateAndWait(address);
}

void EngineCrashTest::killRenderer()
{
    const qsizetype before = terminations->size();
    const qint64 pid = engine->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QVERIFY(WaitUntil([&] { return terminations->size() > before; }, 20000));
    QCOMPARE(terminations->last().at(0).value<QWebEnginePage::RenderProcessTerminationStatus>(),
        QWebEnginePage::KilledTerminationStatus);
}

// Loaded again after the first crash, the page shows the crash page after
// the second.
void EngineCrashTest::crashTwice()
{
    qsizetype before = completes->size();
    killRenderer();
    QVERIFY(waitForLoad(before));
    QTRY_VERIFY(engine->page()->renderProcessPid() > 0);
    before = completes->size();
    killRenderer();
    QVERIFY(waitForLoad(before));
}

QString EngineCrashTest::pageHtml()
{
    return toHtmlSync(engine->page());
}

QVariant EngineCrashTest::runScript(const QString &script)
{
    return fixture->evaluate(script);
}

void EngineCrashTest::killedPageIsLoadedAgainOnceUnreported()
{
    QVERIFY(navigateAndWait(pageA.toString()));
    QCOMPARE(requestsForA(), 1);

    const qsizetype before = completes->size();
    killRenderer();
    QVERIFY(waitForLoad(before));
    QVERIFY(pageHtml().contains(QLatin1String("page a")));
    QCOMPARE(requestsForA(), 2);

    // Reports are queued; give them time to arrive.
    QTest::qWait(300);
    QCOMPARE(navigations->size(), 1);
    QCOMPARE(navigations->at(0).at(0).toString(), pageA.toString());
}

void EngineCrashTest::repeatedCrashShowsCrashPageUnreported()
{
    QVERIFY(navigateAndWait(pageA.toString()));
    crashTwice();
    if (QTest::currentTestFailed())
        return;

    const QString html = pageHtml();
    QVERIFY2(html.contains(QLatin1String(CrashPage::Marker)), qPrintable(html));
    QVERIFY2(html.contains(pageA.toDisplayString().toHtmlEscaped()), qPrintable(html));
    // Shown as text, character for character.
    QCOMPARE(runScript(QStringLiteral("document.getElementById('address').textContent")).toString(),
        pageA.toDisplayString());
    QCOMPARE(engine->page()->url(), pageA);
    QVERIFY(engine->hasDocument());

    // One reload of the page's own, no more, and none of it reported.
    QTest::qWait(1000);
    QCOMPARE(requestsForA(), 2);
    QCOMPARE(navigations->size(), 1);
    QCOMPARE(terminations->size(), 2);
}

void EngineCrashTest::crashPageLeadsBackToTheAddress_data()
{
    QTest::addColumn<bool>("localFile");
    QTest::newRow("web page") << false;
    // The crash page is not a local file itself, yet its link must reach one.
    QTest::newRow("local file") << true;
}

void EngineCrashTest::crashPageLeadsBackToTheAddress()
{
    QFETCH(bool, localFile);
    QTemporaryDir dir;
    QUrl address = pageA;
    if (localFile) {
        QFile file(dir.filePath(QStringLiteral("it's a & b.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>page a</body></html>");
        file.close();
        address = QUrl::fromLocalFile(file.fileName());
    }

    QVERIFY(navigateAndWait(address.toString()));
    crashTwice();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(pageHtml().contains(QLatin1String(CrashPage::Marker)));
    QTest::qWait(300);
    QCOMPARE(navigations->size(), 1);

    // "Load it again" is a navigation like any other: reported, and it loads.
    qsizetype before = completes->size();
    QCOMPARE(runScript(QStringLiteral("document.getElementById('loadAgain').click(); true")).toBool(), true);
    QVERIFY(waitForLoad(before));
    QTRY_COMPARE(navigations->size(), 2);
    QCOMPARE(navigations->at(1).at(0).toString(), address.toString());
    const QString html = pageHtml();
    QVERIFY2(html.contains(QLatin1String("page a")), qPrintable(html));
    QVERIFY(!html.contains(QLatin1String(CrashPage::Marker)));

    // So does the next page asked for.
    QVERIFY(navigateAndWait(server->url(QStringLiteral("/b")).toString()));
    QTRY_COMPARE(navigations->size(), 3);
    QCOMPARE(navigations->at(2).at(0).toString(), server->url(QStringLiteral("/b")).toString());
    QVERIFY(pageHtml().contains(QLatin1String("page b")));
}

// A page asked for while the engine is still taking in the crash takes the
// place of the reload, rather than being replaced by it.
void EngineCrashTest::navigationRightAfterCrashWins()
{
    QVERIFY(navigateAndWait(pageA.toString()));
    // Asked for in the same turn of the event loop as the crash is seen,
    // before the engine's own reload could start.
    const QString pageB = server->url(QStringLiteral("/b")).toString();
    connect(
        engine->page(), &QWebEnginePage::renderProcessTerminated, this, [this, pageB] { engine->Navigate(pageB); },
        Qt::SingleShotConnection);
    const qsizetype before = completes->size();
    killRenderer();
    QVERIFY(waitForLoad(before));
    QTest::qWait(1000);

    QVERIFY(pageHtml().contains(QLatin1String("page b")));
    QCOMPARE(engine->page()->url(), server->url(QStringLiteral("/b")));
    QCOMPARE(requestsForA(), 1);
    QTRY_COMPARE(navigations->size(), 2);
}

VANTREEL_TEST_MAIN(EngineCrashTest)
#include "test_engine_crash.moc"
