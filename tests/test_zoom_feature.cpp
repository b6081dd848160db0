/*
 * Sends key presses, page commits and a choice in the zoom panel to a window over a fake engine,
 * then reads what the engine was given and what the status bar shows. Two values stay apart:
 * engine.zoom, the factor that the keys step and the store keeps for each host, and
 * engine.zoomTexts, where the panel's choice arrives. Tests that need no memory of sites pass a
 * null store.
 */
#include "TestApplication.h"
#include "WindowFixture.h"

#include "store/BrowserStore.h"

#include <QComboBox>
#include <QLabel>

// The window's zoom: the keys step the page's zoom factor, the status bar
// tells it, each site's zoom is kept and given back on its pages, and the
// zoom panel sets the page's own zoom from its list.
class ZoomFeatureTest final : public QObject {
    Q_OBJECT

private slots:
    void keysStepAndTheStatusBarTells_data();
    void keysStepAndTheStatusBarTells();
    void eachSiteKeepsItsZoom();
    void panelSetsThePagesZoomAndHides();

private:
    struct Window : Fixture {
        // The outer lambda gets the fixture and leaves a second one in it that puts the store into
        // the services. Only the pointer is held, so the store must outlive the window.
        explicit Window(BrowserStore *store)
            : Fixture([store](Fixture &f) { f.addServices = [store](MainServices &s) { s.store = store; }; })
        {
            engine.documentLoaded = true;
        }
        void keys(const QList<QKeySequence> &presses)
        {
            for (const QKeySequence &press : presses)
                QTest::keySequence(window.get(), press);
        }
    };
};

void ZoomFeatureTest::keysStepAndTheStatusBarTells_data()
{
    QTest::addColumn<QList<QKeySequence>>("presses");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("label"); // empty: not shown
    const QKeySequence in(Qt::CTRL | Qt::Key_Plus), equal(Qt::CTRL | Qt::Key_Equal), out(Qt::CTRL | Qt::Key_Minus),
        reset(Qt::CTRL | Qt::Key_0);
    QTest::newRow("in") << QList{in} << 1.1 << "Zoom: 110%";
    // Two presses give 1.25, not 1.2 or 1.21: the steps are neither even tenths nor a fixed ratio.
    QTest::newRow("= is in too") << QList{equal, equal} << 1.25 << "Zoom: 125%";
    QTest::newRow("out") << QList{out} << 0.9 << "Zoom: 90%";
    QTest::newRow("in and out again") << QList{in, out} << 1.0 << "";
    QTest::newRow("back to 100 %") << QList{in, in, in, reset} << 1.0 << "";
}

void ZoomFeatureTest::keysStepAndTheStatusBarTells()
{
    QFETCH(QList<QKeySequence>, presses);
    QFETCH(double, factor);
    QFETCH(QString, label);
    Window w(nullptr);
    w.keys(presses);
    QCOMPARE(w.engine.zoom, factor);
    auto *level = w.find<QLabel>("ZoomLevel");
    QCOMPARE(level->isVisible(), !label.isEmpty());
    if (!label.isEmpty())
        QCOMPARE(level->text(), label);
}

void ZoomFeatureTest::eachSiteKeepsItsZoom()
{
    // Declared before the window, so it is destroyed after it.
    BrowserStore store(BrowserStore::Kind::Private, {});
    Window w(&store);
    // The fake page is at http://page.test/.
    w.keys({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    QCOMPARE(store.siteZoom().zoomFor(QStringLiteral("page.test")), 1.25);

    w.engine.reportAndCommit(QStringLiteral("http://other.test/"));
    QCOMPARE(w.engine.zoom, 1.0);
    QVERIFY(!w.find<QLabel>("ZoomLevel")->isVisible());
    // Another path on the first host: the zoom is kept by host, so a page not visited before gets
    // 1.25 too.
    w.engine.reportAndCommit(QStringLiteral("http://page.test/later.html"));
    QCOMPARE(w.engine.zoom, 1.25);
    QCOMPARE(w.find<QLabel>("ZoomLevel")->text(), QStringLiteral("Zoom: 125%"));
}

void ZoomFeatureTest::panelSetsThePagesZoomAndHides()
{
    Window w(nullptr);
    w.find<QAction>("N1001")->trigger();
    auto *panel = w.find<QWidget>("ZoomPanel");
    QVERIFY(panel->isVisible());
    QCOMPARE(w.voice.phrases.last(), QStringLiteral("You can manipulatin with page."));
    // The list has to hold 150%: a combo box that is not editable ignores a text it does not list.
    w.find<QComboBox>("ZoomPage")->setCurrentText(QStringLiteral("150%"));
    QCOMPARE(w.engine.zoomTexts.last(), QStringLiteral("150%"));
    // The panel may hide a moment after the choice, so this polls instead of looking once.
    QTRY_VERIFY(!panel->isVisible());
    // The panel's zoom is the page's own: the steps' factor stays.
    QCOMPARE(w.engine.zoom, 1.0);
}

VANTREEL_TEST_MAIN(ZoomFeatureTest)
#include "test_zoom_feature.moc"
