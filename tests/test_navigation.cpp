/*
 * Tests how the window's address box, list, history, labels and buttons act together, with an
 * engine that only records what it is asked for. A typed, picked or triggered address is appended
 * to f.engine.navigations and goes no further until the test calls report, which plays the
 * engine's part and commits the visit. The gap between the two lets a test see what the window
 * does on the request alone and what waits for the report. Every test has a Fixture of its own,
 * whose window has already asked for the start page but has not had it reported.
 */
#include "TestApplication.h"
#include "WindowFixture.h"

#include "common/DrawnGlyphs.h"
#include "mainwindow/ProgressGauge.h"
#include "mainwindow/ViewGlyphs.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>

// The address box, status line, history and address list of the window,
// driven through its controls with a fake engine that reports navigations
// when the test says so.
class NavigationTest final : public QObject {
    Q_OBJECT

private slots:
    void enterNavigatesThenFillsLabelsAndCaption();
    void failedConnectionQueryKeepsKindAndReadsOffline();
    void pickingAListEntryNavigates();
    void typingAListedAddressIsNoPick();
    void addressListPromotion();
    void historyDrivesGoMenuButtonsAndAltArrows();
    void altLeftWithNothingBeforeDoesNothing();
    void openingALocalFileLeavesConnectionLabel();
    void cancelledOpenDialogStillRewritesCaption();
    void gaugeAndStopGlyphFollowTheLoad();
    void refreshNavigatesAnewLeavingCaptionAndLabels();
    void glyphsAreDrawnForPlainAndScaledScreens();

private:
    // What the engine does after a GoToAddress: report the navigation.
    static void report(Fixture &f, const QString &url) { f.engine.reportAndCommit(url); }
};

void NavigationTest::enterNavigatesThenFillsLabelsAndCaption()
{
    Fixture f;
    QCOMPARE(f.find<QLabel>("LabelConn")->text(), QStringLiteral("LAN Internet connection...")); // creation step
    QCOMPARE(f.find<QLabel>("LabelOnline")->text(), QStringLiteral("Working online...")); // activation step

    // The first value says whether the query worked, the second holds the connection bits. With
    // both LAN and proxy set, the label must name the proxy.
    f.connection.state = {true, INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY};
    f.typeAddress(QStringLiteral("example.org"));
    QCOMPARE(f.engine.navigations.last(), QStringLiteral("example.org"));
    QCOMPARE(f.find<QLabel>("LabelConn")->text(), QStringLiteral("Proxy Internet connection..."));
    // Nothing has been reported yet, so the caption comes from the address as typed and not from
    // the engine.
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantreel - Page address: example.org"));
    // The other of the two is the start page, asked for while the window was set up.
    QCOMPARE(f.engine.navigations.size(), 2); // Enter navigated once, not again as a pick

    // A successful query with no bits empties the kind label.
    f.connection.state = {true, 0};
    f.typeAddress(QStringLiteral("example.net"));
    QCOMPARE(f.find<QLabel>("LabelConn")->text(), QString());
    QCOMPARE(f.find<QLabel>("LabelOnline")->text(), QStringLiteral("Working offline..."));
}

void NavigationTest::failedConnectionQueryKeepsKindAndReadsOffline()
{
    Fixture f;
    // Unlike a query that works and finds no bits, which empties the kind label, a failed one
    // leaves there what creation wrote. The other label reads offline in both cases.
    f.connection.state = {false, 0};
    f.typeAddress(QStringLiteral("example.org"));
    QCOMPARE(f.find<QLabel>("LabelConn")->text(), QStringLiteral("LAN Internet connection..."));
    QCOMPARE(f.find<QLabel>("LabelOnline")->text(), QStringLiteral("Working offline..."));
}

void NavigationTest::pickingAListEntryNavigates()
{
    Fixture f;
    for (const char *address : {"http://a.test/", "http://b.test/"}) {
        f.typeAddress(QString::fromLatin1(address));
        report(f, QString::fromLatin1(address));
    }
    auto *urls = f.find<QComboBox>("URLs");
    // Each reported address goes to the top, so the later one, b, is in row 0 and a is in row 1.
    QCOMPARE(urls->itemText(0), QStringLiteral("http://b.test/"));
    const qsizetype before = f.engine.navigations.size();

    // Arrow down in the box picks the next entry, as a mouse pick would.
    urls->setCurrentIndex(0);
    // The key moves from row 0 to row 1. Setting the index from code just before must not navigate
    // by itself, or the count would rise by two.
    QTest::keyClick(urls->lineEdit(), Qt::Key_Down);
    QCOMPARE(f.engine.navigations.size(), before + 1);
    QCOMPARE(f.engine.navigations.last(), QStringLiteral("http://a.test/"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantreel - Page address: http://a.test/"));

    // Row 1 is current already, and picking it once more must still navigate.
    emit urls->activated(1);
    QCOMPARE(f.engine.navigations.size(), before + 2);
}

void NavigationTest::typingAListedAddressIsNoPick()
{
    Fixture f;
    for (const char *address : {"http://a.test/", "http://b.test/"}) {
        f.typeAddress(QString::fromLatin1(address));
        report(f, QString::fromLatin1(address));
    }
    auto *urls = f.find<QComboBox>("URLs");
    urls->setCurrentIndex(0);

    // Enter on the text of another entry navigates once, as typed.
    qsizetype before = f.engine.navigations.size();
    // The box is still at row 0, b, while the text names row 1. An editable QComboBox can take
    // such a text for a pick of the matching entry when Enter comes, which would navigate a second
    // time.
    urls->setFocus();
    urls->lineEdit()->setText(QStringLiteral("http://a.test/"));
    QTest::keyClick(urls, Qt::Key_Return); // to the box, as the keyboard sends it
    QCOMPARE(f.engine.navigations.size(), before + 1);
    QCOMPARE(f.engine.navigations.last(), QStringLiteral("http://a.test/"));

    // Leaving the box with such a text goes nowhere.
    urls->setCurrentIndex(0);
    // Differs from the entry only in letter case, because the box's own completion ignores case
    // and could still find a match when the focus leaves.
    urls->lineEdit()->setText(QStringLiteral("http://A.test/"));
    before = f.engine.navigations.size();
    // A hidden widget cannot take the focus, so the panel around the other box is shown first.
    f.find<QComboBox>("ZoomPage")->parentWidget()->show();
    f.find<QComboBox>("ZoomPage")->setFocus();
    QTRY_VERIFY(!urls->hasFocus());
    // Leaves time for a navigation that comes late through the event loop, which an immediate
    // count would miss.
    QTest::qWait(20);
    QCOMPARE(f.engine.navigations.size(), before);
}

void NavigationTest::addressListPromotion()
{
    Fixture f;
    auto *urls = f.find<QComboBox>("URLs");
    // Reads the list anew at each call, so every comparison sees it as it is then.
    const auto items = [urls] { return ItemTexts(*urls); };
    auto *status = f.find<QLabel>("StatusPanel");

    report(f, StartPage); // the start page came through GoToAddress
    QCOMPARE(items(), QStringList{StartPage});

    f.typeAddress(QStringLiteral("http://a.test/"));
    report(f, QStringLiteral("http://a.test/"));
    // A link click: recorded and shown, not promoted.
    report(f, QStringLiteral("http://link.test/"));
    QCOMPARE(items(), (QStringList{QStringLiteral("http://a.test/"), StartPage}));
    QCOMPARE(urls->currentText(), QStringLiteral("http://link.test/"));
    QCOMPARE(status->text(), QStringLiteral("http://link.test/"));
    // The start page, a and link: the history records the link click that the address list leaves
    // out.
    QCOMPARE(f.window->history().visited().size(), 3);

    // Back goes through GoToAddress, so its address moves to the top.
    f.find<QAction>("BackAction")->trigger();
    report(f, f.engine.navigations.last());
    // The address a was at the top already, so this step alone could not show a move. The second
    // Back, to the start page, changes the order.
    QCOMPARE(items(), (QStringList{QStringLiteral("http://a.test/"), StartPage}));
    f.find<QAction>("BackAction")->trigger();
    report(f, f.engine.navigations.last());
    QCOMPARE(items(), (QStringList{StartPage, QStringLiteral("http://a.test/")}));

    // Letter case does not make a second entry.
    f.typeAddress(QStringLiteral("HTTP://A.TEST/"));
    report(f, QStringLiteral("HTTP://A.TEST/"));
    // The old entry moves up and keeps its first spelling, not the capitals just typed.
    QCOMPARE(items(), (QStringList{QStringLiteral("http://a.test/"), StartPage}));

    // A promotion left pending by a GoToAddress goes to whatever is reported next.
    f.typeAddress(QStringLiteral("http://typed.test/"));
    report(f, QStringLiteral("http://other.test/"));
    QCOMPARE(items().first(), QStringLiteral("http://other.test/"));
    // The report used the promotion up, so the next one, for third.test, leaves the list alone.
    QVERIFY(!f.window->navigation().promoteAddress());
    report(f, QStringLiteral("http://third.test/"));
    QCOMPARE(items().first(), QStringLiteral("http://other.test/"));
}

void NavigationTest::historyDrivesGoMenuButtonsAndAltArrows()
{
    Fixture f;
    auto *back = f.find<QAction>("BackAction");
    auto *forward = f.find<QAction>("ForwardAction");
    for (const char *address : {"http://a.test/", "http://b.test/", "http://c.test/"})
        report(f, QString::fromLatin1(address));
    // The start page was never reported here, so the history is just a, b and c, standing at c
    // with index 2.
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // Each way of going back and forward, with what it should ask the engine for.
    const struct {
        // Each move starts where the one before ended, so the rows cannot be reordered. The index
        // goes from 2 to 1, 0, 1, 2, 1 and 2, which reaches both ends of the history.
        std::function<void()> act;
        const char *expected;
    } moves[] = {
        {[&] { back->trigger(); }, "http://b.test/"},
        {[&] { QTest::mouseClick(f.find<QToolButton>("BackBtn"), Qt::LeftButton); }, "http://a.test/"},
        {[&] { QTest::keyClick(f.find<QComboBox>("URLs")->lineEdit(), Qt::Key_Right, Qt::AltModifier); },
            "http://b.test/"},
        {[&] { QTest::mouseClick(f.find<QToolButton>("ForwardBtn"), Qt::LeftButton); }, "http://c.test/"},
        {[&] { QTest::keyClick(f.find<QComboBox>("URLs")->lineEdit(), Qt::Key_Left, Qt::AltModifier); },
            "http://b.test/"},
        {[&] { forward->trigger(); }, "http://c.test/"},
    };
    for (const auto &move : moves) {
        move.act();
        QCOMPARE(f.engine.navigations.last(), QString::fromLatin1(move.expected));
        // The box shows the target as soon as it is asked for, before the engine has reported it.
        QCOMPARE(f.find<QComboBox>("URLs")->currentText(), QString::fromLatin1(move.expected));
        report(f, QString::fromLatin1(move.expected));
        QCOMPARE(f.window->history().visited().size(), 3); // revisits never change the list
        QCOMPARE(back->isEnabled(), f.window->history().visitIndex() > 0);
        // The last of three visits has index 2, the only place with nothing ahead.
        QCOMPARE(forward->isEnabled(), f.window->history().visitIndex() < 2);
    }
    // Back at A, Forward greyed only at the end, Back greyed only at the start.
    back->trigger();
    report(f, f.engine.navigations.last());
    back->trigger();
    report(f, f.engine.navigations.last());
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
}

void NavigationTest::altLeftWithNothingBeforeDoesNothing()
{
    Fixture f;
    report(f, StartPage);
    // One visit has been reported, so there is nothing on either side of it. Comparing the whole
    // list of requests, not just its last, also catches a repeat of the same address.
    const QStringList before = f.engine.navigations;
    QTest::keyClick(f.find<QComboBox>("URLs")->lineEdit(), Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(f.find<QComboBox>("URLs")->lineEdit(), Qt::Key_Right, Qt::AltModifier);
    f.find<QAction>("BackAction")->trigger();
    QCOMPARE(f.engine.navigations, before);
}

namespace {

// Picks `file` in the open dialog, or cancels it when `file` is empty.
auto answerOpenDialog(const QString &file)
{
    // The name is captured by copy because the act runs later, after this call has returned.
    // QCOMPARE leaves the lambda with a bare return, so the lambda must not return a value.
    return [file](QFileDialog &dialog) {
        QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Html Files (*.htm *.html)"));
        if (file.isEmpty()) {
            dialog.reject();
        } else {
            dialog.selectFile(file);
            // QFileDialog declares accept() protected while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs and takes the selected file.
            static_cast<QDialog &>(dialog).accept();
        }
    };
}

} // namespace

void NavigationTest::openingALocalFileLeavesConnectionLabel()
{
    Fixture f;
    QTemporaryDir dir;
    // The space and the # would be altered or cut off if the path were turned into an address
    // carelessly. The engine must be handed the path just as it is.
    const QString file = dir.filePath(QStringLiteral("my page #1.html"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<html><body>local</body></html>");
    out.close();

    // Uses up the promotion pending from the start page, so the check of promoteAddress below sees
    // only what opening the file does.
    report(f, StartPage);
    f.find<QComboBox>("URLs")->setCurrentText(QStringLiteral("typed.test"));
    // A modem would give another label text if the connection were asked again, so the unchanged
    // LAN text proves that it was not.
    f.connection.state = {true, INTERNET_CONNECTION_MODEM};
    // Has to be in place before the action is triggered, since that is what opens the dialog.
    ModalDriver open(QStringLiteral("OpenDialogHTML"), answerOpenDialog(file));
    f.find<QAction>("OpenWebPagefromHDD1")->trigger();
    QVERIFY_ANSWERED(open);

    QCOMPARE(f.engine.navigations.last(), file);
    QVERIFY(!f.window->navigation().promoteAddress());
    QCOMPARE(f.find<QLabel>("LabelConn")->text(), QStringLiteral("LAN Internet connection..."));
    // The caption takes the text standing in the address box, not the name of the file opened.
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantreel - Page address: typed.test"));
}

void NavigationTest::cancelledOpenDialogStillRewritesCaption()
{
    Fixture f;
    f.find<QComboBox>("URLs")->setCurrentText(QStringLiteral("kept.test"));
    const qsizetype before = f.engine.navigations.size();
    ModalDriver open(QStringLiteral("OpenDialogHTML"), answerOpenDialog(QString()));
    f.find<QAction>("OpenWebPagefromHDD1")->trigger();
    QVERIFY_ANSWERED(open);
    QCOMPARE(f.engine.navigations.size(), before);
    // The caption did not hold this address before, as the text was set without Enter. Cancelling
    // asks the engine for nothing and yet writes it.
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantreel - Page address: kept.test"));
}

void NavigationTest::gaugeAndStopGlyphFollowTheLoad()
{
    Fixture f;
    auto *gauge = f.find<QProgressBar>("Gauge1");
    emit f.engine.ProgressChange(40, 100);
    QCOMPARE(gauge->text(), QStringLiteral("40%"));
    // A maximum of 0 gives no ratio to work out, and -5 of 100 lies below the scale. Both must
    // read 0%, where 40 of 100 reads 40%.
    emit f.engine.ProgressChange(3, 0);
    QCOMPARE(gauge->text(), QStringLiteral("0%"));
    emit f.engine.ProgressChange(-5, 100);
    QCOMPARE(gauge->text(), QStringLiteral("0%"));

    // Compares the drawn pixels, which tells what the user sees whichever icon object is behind
    // it.
    const auto shows = [&f](NavigatorImage image) {
        return f.find<QAction>("StopAction")->icon().pixmap(30, 20).toImage()
            == NavigatorIcon(image).pixmap(30, 20).toImage();
    };
    QVERIFY(shows(NavigatorImage::Stop));
    emit f.engine.DownloadBegin();
    QVERIFY(shows(NavigatorImage::StopWhileLoading));
    // Shows that the two glyphs really differ. If they were drawn alike, the check above would
    // pass without the icon having changed.
    QVERIFY(!shows(NavigatorImage::Stop));
    emit f.engine.DownloadComplete();
    QVERIFY(shows(NavigatorImage::Stop));

    // Later loads show the same two icons again rather than new ones, whose
    // images would each be rendered and cached anew, load after load.
    auto *stop = f.find<QAction>("StopAction");
    // Icons with the same cache key share the same contents, while one built anew gets a new key
    // even if it looks the same.
    const qint64 idle = stop->icon().cacheKey();
    emit f.engine.DownloadBegin();
    const qint64 loading = stop->icon().cacheKey();
    // The load begun above is still running, so each pass first ends it and then begins the next.
    for (int load = 0; load < 3; ++load) {
        emit f.engine.DownloadComplete();
        QCOMPARE(stop->icon().cacheKey(), idle);
        emit f.engine.DownloadBegin();
        QCOMPARE(stop->icon().cacheKey(), loading);
    }
}

void NavigationTest::refreshNavigatesAnewLeavingCaptionAndLabels()
{
    Fixture f;
    f.find<QComboBox>("URLs")->setCurrentText(QStringLiteral("again.test"));
    f.connection.state = {true, INTERNET_CONNECTION_MODEM};
    // Taken after the box text was changed, so the comparison below shows that the refresh itself
    // leaves the caption alone.
    const QString caption = f.window->windowTitle();
    f.find<QAction>("Refresh2")->trigger();
    QCOMPARE(f.engine.navigations.last(), QStringLiteral("again.test"));
    // A refresh leaves a promotion pending, as a typed address does and opening a local file does
    // not.
    QVERIFY(f.window->navigation().promoteAddress());
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(f.find<QLabel>("LabelConn")->text(), QStringLiteral("LAN Internet connection..."));
}

void NavigationTest::glyphsAreDrawnForPlainAndScaledScreens()
{
    // The build draws each glyph at its size and at twice it; an icon then
    // gives a pixmap of either, never an empty or blank one.
    const auto drawn = [](const QIcon &icon, QSize size, QIcon::Mode mode) {
        // For a size of 30 by 20 this asks for images of 30 by 20 and of 60 by 40 pixels.
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = icon.pixmap(size, ratio, mode).toImage();
            // QIcon does not enlarge a pixmap beyond what it has, so a missing double-size drawing
            // shows up here as an image that is too small.
            if (image.size() != size * ratio)
                return false;
            bool inked = false;
            // One fully opaque pixel is enough, and both loops stop at the first. An image with
            // only faint or transparent pixels counts as blank.
            for (int y = 0; y < image.height() && !inked; ++y)
                for (int x = 0; x < image.width() && !inked; ++x)
                    inked = qAlpha(image.pixel(x, y)) == 255;
            if (!inked)
                return false;
        }
        return true;
    };
    for (const NavigatorImage image : {NavigatorImage::Back, NavigatorImage::Forward, NavigatorImage::Stop,
             NavigatorImage::Refresh, NavigatorImage::StopWhileLoading}) {
        QVERIFY(drawn(NavigatorIcon(image), QSize(30, 20), QIcon::Normal));
        QVERIFY(drawn(NavigatorIcon(image), QSize(30, 20), QIcon::Active));
        // The hot image under the mouse is another one.
        QVERIFY(NavigatorIcon(image).pixmap(30, 20, QIcon::Active).toImage()
            != NavigatorIcon(image).pixmap(30, 20, QIcon::Normal).toImage());
    }
    for (const char *name :
        {"calculator", "notepad", "messenger", "compose-mail", "mail-program", "yahoo-mail", "gmail"})
        QVERIFY2(drawn(LaunchGlyph(QString::fromLatin1(name)), QSize(16, 16), QIcon::Normal), name);
    // Each size has a drawing of its own, such as app/vantreel-16, and is asked for at just that
    // size, plain and doubled.
    for (const int size : {16, 24, 32, 48, 64})
        QVERIFY(drawn(DrawnGlyph(QStringLiteral("app/vantreel-%1").arg(size)), QSize(size, size), QIcon::Normal));
}

VANTREEL_TEST_MAIN(NavigationTest)
#include "test_navigation.moc"
