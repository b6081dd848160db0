/*
 * Drives one real window and its engine, fed by a loopback server, through broken or hostile
 * input. initTestCase builds the window and registers the pages, and the tests that follow share
 * it, so each begins with the page, box texts and recorded boxes the one before it left. A method
 * ending in _data supplies rows, and its namesake runs once for each. After provoking something, a
 * test calls expectAliveAndConsistent, which looks at the window and asks the fixture for
 * contradictions in its state. cleanupTestCase proves that an ordinary page still loads before it
 * destroys the window.
 */
#include "RealWindow.h"
#include "TestApplication.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

// Pages and people misbehaving, through the real window and engine: every
// case ends with the window alive, an error box or a page of the engine's,
// and the history and address list consistent.
class MisbehavingTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void addressTexts_data();
    void addressTexts();
    void zoomTexts_data();
    void zoomTexts();
    void localFiles();
    void pagesWithoutBody_data();
    void pagesWithoutBody();
    void oddLinksInTheLinkList();
    void hugeLinkList();
    void redirectLoopAndPageThatNeverLoads();
    void pageThatOpensDialogsAndWindows();

private:
    void expectAliveAndConsistent();
    // Lives from initTestCase to cleanupTestCase. A test that needs a certain page has to go there
    // itself, since nothing resets the window between tests.
    std::unique_ptr<RealWindow> w;
    // Counts calls of expectAliveAndConsistent, not test methods: localFiles, for one, adds a case
    // for every file it opens.
    int cases = 0;
};

namespace {

// Link number i points at /l followed by i, in rising order, so a row of the link list can be
// checked against its number.
QByteArray manyLinks(int count)
{
    QByteArray html = "<html><body>";
    // With 100000 links the longest takes 11 + 5 + 2 + 5 + 5 = 28 bytes, so 40 for each leaves
    // room and the loop appends without moving the text.
    html.reserve(count * 40);
    for (int i = 0; i < count; ++i)
        html += "<a href='/l" + QByteArray::number(i) + "'>" + QByteArray::number(i) + "</a>\n";
    return html + "</body></html>";
}

} // namespace

void MisbehavingTest::initTestCase()
{
    w = std::make_unique<RealWindow>([](LoopbackServer &server) {
        server.page(QStringLiteral("/page"), "<html><head><title>page</title></head><body>a page</body></html>");
        server.page(QStringLiteral("/image.png"),
            QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGA"
                                   "hKmMIQAAAABJRU5ErkJggg=="),
            "image/png");
        server.page(QStringLiteral("/picture.svg"),
            "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' "
            "height='10'/></svg>",
            "image/svg+xml");
        server.page(QStringLiteral("/plain.txt"), "just text", "text/plain");
        // Neither link leads to a page on the server: the first would run a script that sets the
        // title, the second carries its whole page in the address.
        server.page(QStringLiteral("/odd-links"),
            "<html><body><a href='javascript:document.title=\"ran\"'>js</a>"
            "<a href='data:text/html,<title>data</title>'>data</a></body></html>");
        server.page(QStringLiteral("/many-links"), manyLinks(100000));
        // The target is the same path, so following it can only end by the engine giving up.
        server.redirect(QStringLiteral("/loop"), QStringLiteral("/loop"));
        server.hang(QStringLiteral("/never"));
        // The three dialog calls each hold the script until they are answered, so the window.open
        // calls are reached only when the boxes get their answers.
        server.page(QStringLiteral("/dialogs"),
            "<html><head><title>dialogs</title></head><body><script>"
            "alert('hello'); confirm('sure?'); prompt('name?');"
            "window.open('/page'); window.open('/page', '_blank');"
            "</script></body></html>");
    });
}

void MisbehavingTest::cleanupTestCase()
{
    // The cast fits the size to %lld, whatever integer type qsizetype is on the platform.
    qInfo("%d misbehaving cases tried; %lld boxes answered", cases, static_cast<long long>(w->boxes.size()));
    // After all of it, an ordinary navigation still works.
    w->typeAndEnter(w->server.url(QStringLiteral("/page")).toString());
    QTRY_COMPARE(w->engine.page()->title(), QStringLiteral("page"));
    // Destroys the window while the application object still exists, instead of leaving it to the
    // destructor of the test.
    w.reset();
}

// A failing check here returns from this helper only: the test is marked as failed, but its caller
// runs on to its next statement. The case is counted first, so failed ones are in the total too.
void MisbehavingTest::expectAliveAndConsistent()
{
    ++cases;
    QVERIFY(w->window->isVisible());
    // The text names what disagrees, and an empty one means that nothing does. It becomes the
    // failure message.
    const QString problem = w->inconsistency();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void MisbehavingTest::addressTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces only") << QStringLiteral("     ");
    // 1 << 20 is 1048576 characters.
    QTest::newRow("1 MiB") << QString(1 << 20, QLatin1Char('a'));
    // A hex escape runs on for as long as hex digits follow. Here m and the dot end the two
    // escapes, so each is one character; a letter from a to f right after one would be swallowed
    // by it.
    QTest::newRow("control characters") << QStringLiteral("http://exa\x01mple\x7f.test/\t\r\n");
    QTest::newRow("javascript") << QStringLiteral("javascript:document.title='typed script'");
    QTest::newRow("data") << QStringLiteral("data:text/html,<title>data page</title>hello");
    QTest::newRow("unknown scheme") << QStringLiteral("no-such-scheme://thing");
    QTest::newRow("malformed IPv6") << QStringLiteral("http://[::1");
    // The .invalid domain is reserved and never resolves, so the row needs no network and reaches
    // nobody's host.
    QTest::newRow("IDN") << QStringLiteral("http://bücher.invalid/");
    QTest::newRow("missing file") << QStringLiteral("/no/such/file.html");
    QTest::newRow("folder") << QDir::tempPath();
    QTest::newRow("mixed-case repeat") << QStringLiteral("HTTP://127.0.0.1:1/Page");
}

// The rows end in different ways, some on a page and some in an error, so only what must hold for
// all of them is checked.
void MisbehavingTest::addressTexts()
{
    QFETCH(QString, text);
    w->typeAndEnter(text);
    expectAliveAndConsistent();
}

void MisbehavingTest::zoomTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << QStringLiteral("big");
    QTest::newRow("negative") << QStringLiteral("-2");
    // The largest double is about 1.8e308, so this is written like a number but does not fit one.
    QTest::newRow("overflowing") << QStringLiteral("1e309");
    // Should the text be pasted into a script unescaped, the title would become x or y, which the
    // title check in zoomTexts catches.
    QTest::newRow("script-like") << QStringLiteral("1'; document.title='x'; \"</script><script>document.title='y'");
    QTest::newRow("100 KB") << QString(100 * 1024, QLatin1Char('9'));
}

void MisbehavingTest::zoomTexts()
{
    QFETCH(QString, text);
    // Loads the page only when another test or an earlier row left a different title. The title is
    // the marker here: it must still read page after the zoom text was handled.
    if (w->engine.page()->title() != QStringLiteral("page")) {
        w->typeAndEnter(w->server.url(QStringLiteral("/page")).toString());
        QTRY_COMPARE(w->engine.page()->title(), QStringLiteral("page"));
    }
    w->window->findChild<QAction *>(QStringLiteral("N1001"))->trigger();
    w->window->findChild<QComboBox *>(QStringLiteral("ZoomPage"))->setEditText(text);
    // No Enter is sent. Changing the text is enough to act, and even a text that is no number must
    // end with the panel gone.
    QTRY_VERIFY(!w->window->findChild<QWidget *>(QStringLiteral("ZoomPanel"))->isVisible());
    QCOMPARE(w->engine.page()->title(), QStringLiteral("page"));
    expectAliveAndConsistent();
}

// Each named file carries its own name as its title, so the title tells which file the engine
// really opened. The names hold characters that mean something in an address: a # starts a
// fragment, a ? a query, and per%25cent.html decoded once too often becomes per%cent.html, another
// file.
void MisbehavingTest::localFiles()
{
    QTemporaryDir dir;
    const QStringList names = {QStringLiteral("with space.html"), QStringLiteral("#hash.html"),
        QStringLiteral("hash#part.html"), QStringLiteral("100%.html"), QStringLiteral("per%25cent.html"),
        QStringLiteral("why?.html"), QStringLiteral("grüße 東京.html")};
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The charset is declared because the last name has letters outside ASCII, which must come
        // back from the title unchanged. The file is closed, and so written out, when it leaves
        // scope at the end of the pass.
        file.write("<meta charset='utf-8'><title>" + name.toUtf8() + "</title>");
    }
    // Opening for writing is what creates the file. The temporary closes it again at once, at zero
    // bytes.
    QFile(dir.filePath(QStringLiteral("empty.html"))).open(QIODevice::WriteOnly);
    QFile binary(dir.filePath(QStringLiteral("binary.html")));
    QVERIFY(binary.open(QIODevice::WriteOnly));
    // 7919 is odd, so each run of 256 steps gives every byte value once, beginning 0, 239, 222;
    // 4096 steps make 16 such runs, with zero bytes and invalid UTF-8 among them.
    for (int i = 0; i < 4096; ++i)
        binary.putChar(char((i * 7919) & 0xff));
    // This object lives to the end of the method, so it has to be closed by hand for the bytes to
    // be on disk before the engine reads them.
    binary.close();
    // A name that is not UTF-8, made below Qt, which cannot spell it.
    const QByteArray rawName = QFile::encodeName(dir.path()) + "/\xff\xfe-latin1-\xe9.html";
    const int fd = ::open(rawName.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    // 18 is the length of the text without its closing zero: 7 + 3 + 8.
    QVERIFY(::write(fd, "<title>raw</title>", 18) == 18);
    ::close(fd);

    for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
        w->waitForOutcome([&] { w->engine.Navigate(dir.filePath(name)); });
        // Other files found in the folder, such as empty.html and binary.html, have no title to
        // compare and need only leave the window alive.
        if (names.contains(name)) {
            QTRY_COMPARE(w->engine.page()->title(), name);
            // The address the window shows can be typed back and opens the same file.
            QTRY_VERIFY(w->addressBox().startsWith(QStringLiteral("file://")));
            const QString shown = w->addressBox();
            w->waitForOutcome([&] { w->engine.Navigate(QStringLiteral("about:blank")); });
            // Leaving for a blank page first gives the last comparison its worth: with the old
            // page still up, its title would match at once.
            QTRY_COMPARE(w->engine.page()->url(), QUrl(QStringLiteral("about:blank")));
            w->waitForOutcome([&] { w->engine.Navigate(shown); });
            QTRY_COMPARE(w->engine.page()->title(), name);
        }
        expectAliveAndConsistent();
    }
}

void MisbehavingTest::pagesWithoutBody_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("image") << QStringLiteral("/image.png");
    QTest::newRow("svg") << QStringLiteral("/picture.svg");
    QTest::newRow("plain text") << QStringLiteral("/plain.txt");
}

void MisbehavingTest::pagesWithoutBody()
{
    QFETCH(QString, path);
    w->typeAndEnter(w->server.url(path).toString());
    // Zooming ends either in the page taking it or in an error box, with the
    // panel left up for another try.
    auto *zoom = w->window->findChild<QComboBox *>(QStringLiteral("ZoomPage"));
    // The box keeps its text from row to row, and the row before left it at 2.
    zoom->setEditText(QStringLiteral("1")); // so that "2" below is a change
    // Gives the 1 time to take effect, so that an error box it causes is counted before the 2 is
    // tried.
    QTest::qWait(100);
    const qsizetype boxes = w->boxes.size();
    w->window->findChild<QAction *>(QStringLiteral("N1001"))->trigger();
    zoom->setEditText(QStringLiteral("2"));
    auto *panel = w->window->findChild<QWidget *>(QStringLiteral("ZoomPanel"));
    QTRY_VERIFY(!panel->isVisible() || w->boxes.size() > boxes);
    if (w->boxes.size() > boxes)
        QVERIFY(panel->isVisible());
    // A zoom that failed leaves the panel up, and the next row shares this window.
    panel->hide();
    w->window->findChild<QAction *>(QStringLiteral("AlllinksonPage1"))->trigger();
    QTest::qWait(200);
    expectAliveAndConsistent();
}

void MisbehavingTest::oddLinksInTheLinkList()
{
    w->typeAndEnter(w->server.url(QStringLiteral("/odd-links")).toString());
    w->window->findChild<QAction *>(QStringLiteral("AlllinksonPage1"))->trigger();
    auto *list = w->window->findChild<QListWidget *>(QStringLiteral("ListBoxLinks"));
    QTRY_COMPARE(list->count(), 2);
    for (int row : {0, 1}) {
        w->window->findChild<QAction *>(QStringLiteral("AlllinksonPage1"))->trigger();
        QTRY_COMPARE(list->count(), 2);
        list->setCurrentRow(row);
        w->waitForOutcome([&] { emit list->itemDoubleClicked(list->item(row)); }, 3000);
        expectAliveAndConsistent();
        // Following the link may have replaced the page, so the next row needs it loaded again
        // before it can list its links.
        w->typeAndEnter(w->server.url(QStringLiteral("/odd-links")).toString());
    }
}

void MisbehavingTest::hugeLinkList()
{
    w->typeAndEnter(w->server.url(QStringLiteral("/many-links")).toString());
    w->window->findChild<QAction *>(QStringLiteral("AlllinksonPage1"))->trigger();
    auto *list = w->window->findChild<QListWidget *>(QStringLiteral("ListBoxLinks"));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 100000, 30000);
    // Rows follow the order of the page, and the relative /l99999 is listed as a full address.
    QCOMPARE(list->item(99999)->text(), w->server.url(QStringLiteral("/l99999")).toString());
    w->window->findChild<QToolButton *>(QStringLiteral("SpeedButton9"))->click();
    expectAliveAndConsistent();
}

void MisbehavingTest::redirectLoopAndPageThatNeverLoads()
{
    w->typeAndEnter(w->server.url(QStringLiteral("/loop")).toString());
    // More than one request means that the redirect was followed at least once, not refused at the
    // first answer.
    QVERIFY(w->server.requests.count(QStringLiteral("/loop")) > 1);
    expectAliveAndConsistent();

    EnterAddress(*w->urls(), w->server.url(QStringLiteral("/never")).toString(), Entry::Pasted);
    // Stop is pressed only once the server has the request, so that it interrupts a load under way
    // and not one still to begin.
    QTRY_VERIFY(w->server.requests.contains(QStringLiteral("/never")));
    w->waitForOutcome([&] { w->window->findChild<QAction *>(QStringLiteral("Stop2"))->trigger(); }, 5000);
    expectAliveAndConsistent();
    w->typeAndEnter(w->server.url(QStringLiteral("/page")).toString());
    QTRY_COMPARE(w->engine.page()->title(), QStringLiteral("page"));
}

void MisbehavingTest::pageThatOpensDialogsAndWindows()
{
    const qsizetype before = w->boxes.size();
    w->typeAndEnter(w->server.url(QStringLiteral("/dialogs")).toString());
    // One box each for alert, confirm and prompt. The count is taken against the start because
    // boxes pile up over the whole run, and it may be higher if opening the windows adds some.
    QTRY_VERIFY_WITH_TIMEOUT(w->boxes.size() >= before + 3, 15000);
    QTRY_COMPARE(w->engine.page()->title(), QStringLiteral("dialogs"));
    expectAliveAndConsistent();
}

VANTREEL_TEST_MAIN(MisbehavingTest)
#include "test_misbehaving.moc"
