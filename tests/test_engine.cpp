#include "EngineFixture.h"
#include "TestApplication.h"

#include "common/VantreelError.h"
#include "engine/WebEngineAdapter.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "engine/EnginePage.h"

// The adapter against the real Qt WebEngine, on pages from a loopback server.
class EngineTest final : public EngineCase {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typedAddressIsReportedAndLoads();
    void linkClickIsReported();
    void framesAndServerRedirectsAreNotReported();
    void invalidAddressRaisesNamingIt();
    void emptyAddressOpensBlankPage();
    void aLoadAheadIsReportedOnlyOnceTakenOver();
    void aLoadAheadGivesWayToAnotherAddressOrAStop_data();
    void aLoadAheadGivesWayToAnotherAddressOrAStop();

private:
    bool waitForLoad();

    std::unique_ptr<QSignalSpy> begins, progress;
    QStringList eventOrder;
};

void EngineTest::init()
{
    startEngine();
    server->page(QStringLiteral("/a"), "<html><body><a id=link href='/b'>to b</a></body></html>");
    server->page(QStringLiteral("/b"), "<html><body>page b</body></html>");
    server->page(QStringLiteral("/framed"), "<html><body>outer<iframe src='/inner'></iframe></body></html>");
    server->page(QStringLiteral("/inner"), "<html><body>inner</body></html>");
    server->redirect(QStringLiteral("/moved"), QStringLiteral("/b"));

    begins = std::make_unique<QSignalSpy>(engine, &HtmlEngine::DownloadBegin);
    progress = std::make_unique<QSignalSpy>(engine, &HtmlEngine::ProgressChange);
    eventOrder.clear();
    connect(engine, &HtmlEngine::DownloadBegin, this, [this] { eventOrder << QStringLiteral("begin"); });
    connect(engine, &HtmlEngine::DownloadComplete, this, [this] { eventOrder << QStringLiteral("complete"); });
}

void EngineTest::cleanup()
{
    begins.reset();
    progress.reset();
    stopEngine();
}

bool EngineTest::waitForLoad()
{
    return fixture->waitForLoad(completes->size());
}

void EngineTest::typedAddressIsReportedAndLoads()
{
    // Typed as a person would, without the scheme.
    const QString typed = server->url(QStringLiteral("/a")).toString().mid(int(qstrlen("http://")));
    engine->Navigate(typed);
    QVERIFY(waitForLoad());

    QCOMPARE(navigations->size(), 1);
    QCOMPARE(navigations->at(0).at(0).toString(), server->url(QStringLiteral("/a")).toString());
    QCOMPARE(eventOrder.first(), QStringLiteral("begin"));
    QCOMPARE(eventOrder.last(), QStringLiteral("complete"));
    QVERIFY(!progress->isEmpty());
    QCOMPARE(progress->last().at(0).toInt(), 100);
    QCOMPARE(progress->last().at(1).toInt(), 100);
    QVERIFY(engine->hasDocument());
    // Nothing of what is browsed or typed is kept on disk.
    QVERIFY(engine->page()->profile()->isOffTheRecord());
}

void EngineTest::linkClickIsReported()
{
    engine->Navigate(server->url(QStringLiteral("/a")).toString());
    QVERIFY(waitForLoad());
    engine->page()->runJavaScript(QStringLiteral("document.getElementById('link').click()"));
    QVERIFY(waitForLoad());
    QTRY_COMPARE(navigations->size(), 2);
    QCOMPARE(navigations->at(1).at(0).toString(), server->url(QStringLiteral("/b")).toString());
}

void EngineTest::framesAndServerRedirectsAreNotReported()
{
    engine->Navigate(server->url(QStringLiteral("/framed")).toString());
    QVERIFY(waitForLoad());
    QTRY_VERIFY(server->requests.contains(QStringLiteral("/inner")));
    QTest::qWait(100);
    QCOMPARE(navigations->size(), 1);
    QCOMPARE(navigations->at(0).at(0).toString(), server->url(QStringLiteral("/framed")).toString());

    engine->Navigate(server->url(QStringLiteral("/moved")).toString());
    QVERIFY(waitForLoad());
    QTRY_COMPARE(engine->page()->url(), server->url(QStringLiteral("/b")));
    QTest::qWait(100);
    QCOMPARE(navigations->size(), 2);
    QCOMPARE(navigations->at(1).at(0).toString(), server->url(QStringLiteral("/moved")).toString());
}

void EngineTest::invalidAddressRaisesNamingIt()
{
    const QString bad = QStringLiteral("http://[::1");
    try {
        engine->Navigate(bad);
        QFAIL("no error raised");
    } catch (const VantreelError &error) {
        QVERIFY2(error.message().contains(bad), qPrintable(error.message()));
    }
}

void EngineTest::emptyAddressOpensBlankPage()
{
    engine->Navigate(QString());
    QVERIFY(waitForLoad());
    QCOMPARE(engine->page()->url(), QUrl(QStringLiteral("about:blank")));
}

// A window's first page is loaded ahead, while the window is built: nothing
// is reported and the page reads as empty until the window's own Navigate to
// the same address takes the load over. Then everything the load did comes
// in its usual order, and the server has seen one request.
void EngineTest::aLoadAheadIsReportedOnlyOnceTakenOver()
{
    const QString address = server->url(QStringLiteral("/a")).toString();
    engine->loadAhead(address);
    QTRY_VERIFY(server->requests.contains(QStringLiteral("/a")));
    // Long enough for the page to load, had it been reported.
    QTest::qWait(500);
    QCOMPARE(navigations->size(), 0);
    QCOMPARE(completes->size(), 0);
    QCOMPARE(begins->size(), 0);
    QCOMPARE(progress->size(), 0);
    QVERIFY(!engine->hasDocument());
    QCOMPARE(engine->url(), QUrl());

    engine->Navigate(address);
    QCOMPARE(navigations->size(), 1);
    QCOMPARE(navigations->at(0).at(0).toString(), address);
    QTRY_COMPARE(completes->size(), 1);
    QCOMPARE(eventOrder.first(), QStringLiteral("begin"));
    QCOMPARE(eventOrder.last(), QStringLiteral("complete"));
    QCOMPARE(progress->last().at(0).toInt(), 100);
    QCOMPARE(engine->url(), QUrl(address));
    QTest::qWait(200);
    QCOMPARE(server->requests.count(QStringLiteral("/a")), 1);
    QCOMPARE(navigations->size(), 1);

    // Taken over once: the same address again is a navigation of its own.
    engine->Navigate(address);
    QVERIFY(waitForLoad());
    QCOMPARE(navigations->size(), 2);
    QCOMPARE(server->requests.count(QStringLiteral("/a")), 2);
}

void EngineTest::aLoadAheadGivesWayToAnotherAddressOrAStop_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("another address") << false;
    QTest::newRow("stop") << true;
}

// What the window asks first, when it is not the load ahead, comes after
// what that load did, which is reported as a navigation of its own.
void EngineTest::aLoadAheadGivesWayToAnotherAddressOrAStop()
{
    QFETCH(bool, stop);
    const QString ahead = server->url(QStringLiteral("/a")).toString();
    engine->loadAhead(ahead);
    QTRY_VERIFY(server->requests.contains(QStringLiteral("/a")));
    QTest::qWait(300);
    QCOMPARE(navigations->size(), 0);
    if (stop) {
        engine->Stop();
        QCOMPARE(navigations->size(), 1);
        QCOMPARE(navigations->at(0).at(0).toString(), ahead);
        QTRY_COMPARE(engine->url(), QUrl(ahead));
        return;
    }
    const QString other = server->url(QStringLiteral("/b")).toString();
    engine->Navigate(other);
    QVERIFY(waitForLoad());
    QTRY_COMPARE(engine->url(), QUrl(other));
    QCOMPARE(navigations->size(), 2);
    QCOMPARE(navigations->at(0).at(0).toString(), ahead);
    QCOMPARE(navigations->at(1).at(0).toString(), other);
}

VANTREEL_TEST_MAIN(EngineTest)
#include "test_engine.moc"
