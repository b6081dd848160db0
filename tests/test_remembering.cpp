/*
 * Runs real browser windows against a local web server and checks what survives a restart. A Run
 * bundles a store, services, downloads and windows; destroying one and making another on the same
 * folder plays the part of the restart. Tests load pages through the address box or openWindow(),
 * wait for the engine to catch up, then compare zoom, window geometry or history rows. The server
 * and the settings folder are shared by the tests, while each test has its own store folder.
 */
#include "FakePrompts.h"
#include "FakeServices.h"
#include "LoopbackServer.h"
#include "TestApplication.h"
#include "WindowUtil.h"

#include "app/BrowserWindows.h"
#include "downloads/DownloadManager.h"
#include "engine/EngineProfile.h"
#include "engine/WebEngineAdapter.h"
#include "mainwindow/Main.h"
#include "store/BrowserStore.h"

#include <QComboBox>
#include <QLabel>
#include <QWheelEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <optional>

namespace {

// A PDF of one blank page, with its cross-reference table worked out.
QByteArray OnePagePdf()
{
    // An object's number is its place in this list plus one, and the references inside rely on
    // that: "2 0 R" is the second entry. Reordering the list means renumbering them.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte where the object begins. The
        // first one starts at 9, right after the header line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The position of the word "xref", which the trailer must give so that a reader can find the
    // table.
    const qsizetype table = pdf.size();
    // One more than the number of objects, because the table begins with the free entry for object
    // 0: three objects make 4.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Entries must be exactly 20 bytes long, so the offset is padded to ten digits and the space
    // before the line end has to stay. Offset 9 becomes 0000000009.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

} // namespace

// What the browser remembers from one run to the next, with the real engine
// and windows: each "run" is a store opened on the same folder and windows
// made anew, as a restart makes them.
class RememberingTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void zoomIsKeptPerSiteAcrossARestart_data();
    void zoomIsKeptPerSiteAcrossARestart();
    void windowPlaceIsKeptAcrossARestart();
    void pdfShowsInTheWindow();
    void pageChangingItsOwnAddressIsOneVisit();

private:
    // One run of the browser. The windows are given pointers to the store, the prompts and the
    // downloads, so the destructor removes them before those go.
    struct Run {
        Run(const QString &folder, BrowserStore::Kind kind, bool keepWindowPlace);
        ~Run() { windows.reset(); }
        TMainForm *open(const QString &address);
        static QWebEnginePage *pageOf(TMainForm *window)
        {
            // The cast is unchecked. It holds because these windows are made with the real engine.
            return static_cast<WebEngineAdapter &>(window->engine()).page();
        }

        // Private in each run, whatever the kind of the store, so that what a later run remembers
        // is not put down to the engine's profile.
        EngineProfile profile{EngineProfile::Kind::Private};
        BrowserStore store;
        FakeServices fakes;
        FakePrompts prompts;
        // Paths the download manager has asked about. An empty list means no download was offered.
        QStringList downloadsOffered;
        DownloadManager downloads;
        std::unique_ptr<BrowserWindows> windows;
    };

    // Lives as long as the test object, so a page has the same address before and after a restart,
    // and zoom kept for its site can be found again.
    LoopbackServer server;
    QTemporaryDir home;
};

// Two runs with the same folder and the Kept kind behave as one browser started twice.
RememberingTest::Run::Run(const QString &folder, BrowserStore::Kind kind, bool keepWindowPlace)
    : store(kind, folder)
    , downloads(DownloadManager::Questions{
          [this](QWidget *, const QString &path) {
              downloadsOffered << path;
              return QString();
          },
          {}, {}, {}})
{
    MainServices services = fakes.services();
    services.prompts = &prompts;
    services.store = &store;
    MainSettings settings;
    settings.keepWindowPlace = keepWindowPlace;
    windows = std::make_unique<BrowserWindows>(profile, services, settings, &downloads);
}

// Waits until the window is on screen and the page has both the right address and a title, so it
// suits only pages that have a title and keep their address. After 20 seconds it warns and still
// returns the window, leaving the failure to the caller's checks.
TMainForm *RememberingTest::Run::open(const QString &address)
{
    TMainForm *window = windows->openWindow(address);
    if (!QTest::qWaitForWindowExposed(window)
        || !WaitUntil([&] { return pageOf(window)->url() == QUrl(address) && !pageOf(window)->title().isEmpty(); }, 20000))
        qWarning("%s did not load", qPrintable(address));
    return window;
}

void RememberingTest::initTestCase()
{
    // The window's place goes to the settings, in a home of this test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QSettings().clear();
    server.page(QStringLiteral("/a"), "<html><head><title>a</title></head><body>page a</body></html>");
    server.page(QStringLiteral("/b"), "<html><head><title>b</title></head><body>page b</body></html>");
    server.page(QStringLiteral("/paper.pdf"), OnePagePdf(), "application/pdf");
    // As fast as timers allow: long pushed addresses and fragments in turn,
    // then a title saying it is over.
    server.page(QStringLiteral("/flood"), R"(<html><head><title>flood</title></head><body><script>
        let step = 0;
        function next() {
            if (step === 120) { document.title = 'done'; return; }
            if (step % 2) location.hash = 'h' + step;
            else history.pushState({}, '', '/flood/' + step + '?' + 'x'.repeat(2000));
            ++step;
            setTimeout(next, 0);
        }
        next();
        </script></body></html>)");
}

void RememberingTest::zoomIsKeptPerSiteAcrossARestart_data()
{
    QTest::addColumn<BrowserStore::Kind>("kind");
    QTest::addColumn<bool>("byWheel"); // Ctrl+wheel over the page instead of Ctrl+plus
    QTest::addColumn<double>("nextRun");
    // One zoom step up from 1.0 is 1.1. A kept store brings it back in the next run, and a private
    // one starts again at 1.0.
    QTest::newRow("kept") << BrowserStore::Kind::Kept << false << 1.1;
    QTest::newRow("kept, by the wheel") << BrowserStore::Kind::Kept << true << 1.1;
    QTest::newRow("private") << BrowserStore::Kind::Private << false << 1.0;
}

void RememberingTest::zoomIsKeptPerSiteAcrossARestart()
{
    QFETCH(BrowserStore::Kind, kind);
    QFETCH(bool, byWheel);
    QFETCH(double, nextRun);
    // Declared outside the inner block so that the folder outlives both runs.
    QTemporaryDir folder;
    const QString a = server.url(QStringLiteral("/a")).toString();
    {
        // The block ends this run, windows and store included, before the second one opens the
        // same folder.
        Run run(folder.path(), kind, false);
        TMainForm *window = run.open(a);
        // The key press below is meant for the active window, so the test waits for activation
        // first.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (byWheel) {
            // The web view passes its input to an inner widget, its focus proxy, so the wheel
            // event has to be sent there.
            QWidget *input = window->engine().view()->focusProxy();
            QVERIFY(input);
            // An angle of 120 is one notch of an ordinary wheel, turned away from the user, which
            // should zoom by one step just as Ctrl+plus does.
            QWheelEvent wheel(QPointF(50, 50), input->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(input, &wheel);
        } else {
            QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
        }
        QTRY_COMPARE(Run::pageOf(window)->zoomFactor(), 1.1);
        auto *level = window->findChild<QLabel *>(QStringLiteral("ZoomLevel"));
        QVERIFY(level && level->isVisible());
        QCOMPARE(level->text(), QStringLiteral("Zoom: 110%"));
    }
    Run again(folder.path(), kind, false);
    TMainForm *window = again.open(a);
    QTRY_COMPARE(Run::pageOf(window)->zoomFactor(), nextRun);
    // In the private case the page is at 1.0 from the start and the comparison above passes at
    // once. The wait gives a wrongly remembered zoom, or a late reset of a kept one, time to show.
    QTest::qWait(200);
    QCOMPARE(Run::pageOf(window)->zoomFactor(), nextRun);
}

void RememberingTest::windowPlaceIsKeptAcrossARestart()
{
    QTemporaryDir folder;
    const QString a = server.url(QStringLiteral("/a")).toString();
    QRect placed;
    {
        Run run(folder.path(), BrowserStore::Kind::Kept, true);
        TMainForm *window = run.open(a);
        // Cut to the usable part of the screen, so that a small screen does not force another size
        // on the window.
        window->setGeometry(QRect(QPoint(30, 40), QSize(640, 420)).intersected(window->screen()->availableGeometry()));
        QTRY_VERIFY(window->geometry().topLeft() == QPoint(30, 40));
        // Read back from the window instead of reusing the requested rectangle, which the screen
        // may have cut down.
        placed = window->geometry();
        // Closed and seen to be gone while its run still exists, as when a user closes the window
        // before the next start.
        window->close();
        QTRY_VERIFY(!window->isVisible());
    }
    Run again(folder.path(), BrowserStore::Kind::Kept, true);
    TMainForm *window = again.open(a);
    QCOMPARE(window->geometry(), placed);
}

void RememberingTest::pdfShowsInTheWindow()
{
    // The engine's own viewer shows it: the window reports the document as
    // the page on screen, and no download is offered.
    QTemporaryDir folder;
    Run run(folder.path(), BrowserStore::Kind::Private, false);
    TMainForm *window = run.open(server.url(QStringLiteral("/a")).toString());
    const QString pdf = server.url(QStringLiteral("/paper.pdf")).toString();
    // Entered in a window that already shows a page, so this also covers going from an ordinary
    // document to a PDF.
    EnterAddress(*window->findChild<QComboBox *>(QStringLiteral("URLs")), pdf);
    QTRY_COMPARE_WITH_TIMEOUT(Run::pageOf(window)->url(), QUrl(pdf), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(window->history().visited().contains(pdf), 20000);
    // A download could be offered some time after the address has changed, so an empty list means
    // something only after a pause.
    QTest::qWait(1000);
    QVERIFY2(run.downloadsOffered.isEmpty(), qPrintable(run.downloadsOffered.join(u' ')));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("URLs"))->currentText(), pdf);
}

void RememberingTest::pageChangingItsOwnAddressIsOneVisit()
{
    QTemporaryDir folder;
    Run run(folder.path(), BrowserStore::Kind::Kept, false);
    const QString flood = server.url(QStringLiteral("/flood")).toString();
    // Opened directly, not through open(): the page starts changing its address at once, so
    // waiting for the original one could miss it.
    TMainForm *window = run.windows->openWindow(flood);
    QTRY_COMPARE_WITH_TIMEOUT(Run::pageOf(window)->title(), QStringLiteral("done"), 20000);
    const QUrl last = Run::pageOf(window)->url();
    // The address has over 2,000 characters, so a failure prints only the first 80.
    QVERIFY2(last.fragment() == QStringLiteral("h119"), qPrintable(last.toString().left(80)));
    // The box may lag behind the engine after so many changes, so the comparison is retried.
    QTRY_COMPARE(window->findChild<QComboBox *>(QStringLiteral("URLs"))->currentText(), last.toString());

    // The page's row follows it, with its last title; a new document after
    // it is a visit of its own.
    const QString b = server.url(QStringLiteral("/b")).toString();
    EnterAddress(*window->findChild<QComboBox *>(QStringLiteral("URLs")), b);
    QTRY_COMPARE_WITH_TIMEOUT(Run::pageOf(window)->title(), QStringLiteral("b"), 20000);
    // One row for the flood page with its 120 changes of address, and one for the page loaded
    // after it.
    QTRY_COMPARE(run.store.history().count(), 2);
    const QList<HistoryEntry> visits = run.store.history().entries();
    QCOMPARE(visits.at(0).url, QUrl(b));
    // Rows come newest first, so the flood page is second. It carries the address of its last step
    // and not the one first opened.
    QCOMPARE(visits.at(1).url, last);
    QCOMPARE(visits.at(1).title, QStringLiteral("done"));
}

VANTREEL_TEST_MAIN(RememberingTest)
#include "test_remembering.moc"
