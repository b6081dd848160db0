/*
 * Shows the program's windows on a small screen that Qt's offscreen platform takes from a
 * configuration file, and measures where their frames land. main sets the platform and scale
 * factor before the application exists; init then gives each test, and each data row, its own
 * settings folder, store and active owner window. One test builds windows from a table of makers;
 * the others compare sizes and places from one window to the next, with QSettings carrying the
 * sizes.
 */
#include "TestApplication.h"
#include "WindowFixture.h"

#include "about/About.h"
#include "common/WindowFit.h"
#include "downloads/DownloadsWindow.h"
#include "mainwindow/Main.h"
#include "mainwindow/WindowPlace.h"
#include "pagetools/PagePropertiesDialog.h"
#include "pagetools/PageSourceWindow.h"
#include "store/BrowserStore.h"
#include "storewindows/AddFavoriteDialog.h"
#include "storewindows/HistoryWindow.h"
#include "storewindows/OrganizeFavoritesDialog.h"

#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

// Every window and dialog of the program on a small screen: a 1280x1024
// screen at a scale factor of 2, 640x512 to the program. Each lies over the
// window it belongs to, wholly on the screen, close button included.
class WindowsFitTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachWindowFitsAndLiesOverItsOwner_data();
    void eachWindowFitsAndLiesOverItsOwner();
    void aSizeThePersonGaveIsKeptAndStillFits();
    void mainWindowsOpenedTogetherAreEachSeen();
    void aWindowAPageOpenedCascadesFromItsOpener();

private:
    // One row of the table: dialog turns on the checks of buttons and caption, resizable is the
    // answer expected when the smallest and largest sizes are compared. The caller owns the widget
    // that make returns.
    struct Kind {
        const char *name;
        bool dialog;
        bool resizable;
        std::function<QWidget *(QWidget *owner, WindowsFitTest &)> make;
    };
    static const std::vector<Kind> &kinds();

    std::unique_ptr<QTemporaryDir> m_settings;
    std::unique_ptr<BrowserStore> m_store;
    FakeServices m_fakes;
    std::unique_ptr<QMainWindow> m_owner;
};

namespace {

QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString Describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

const std::vector<WindowsFitTest::Kind> &WindowsFitTest::kinds()
{
    // Built at the first call and kept, so an index from the data function means the same row in
    // the test. The makers take the test as an argument because init renews the store for each
    // row; a store pointer captured here would go stale.
    static const std::vector<Kind> table{
        {"History", false, true,
            [](QWidget *owner, WindowsFitTest &t) -> QWidget * {
                auto *w = new HistoryWindow(t.m_store->history(), owner);
                // A widget with a parent is drawn inside it unless it carries the window flag;
                // with the flag it keeps its owner and has a frame of its own to measure.
                w->setWindowFlag(Qt::Window);
                return w;
            }},
        {"Organize Favorites", true, true,
            [](QWidget *owner, WindowsFitTest &t) -> QWidget * {
                return new OrganizeFavoritesDialog(t.m_store->favorites(), owner);
            }},
        {"Add to Favorites", true, false,
            [](QWidget *owner, WindowsFitTest &t) -> QWidget * {
                return new AddFavoriteDialog(t.m_store->favorites(), QUrl(QStringLiteral("https://example.org/")),
                    QStringLiteral("Example"), owner);
            }},
        {"page source", false, true,
            [](QWidget *owner, WindowsFitTest &) -> QWidget * {
                // 4000 letters with no break: a window that widened to its longest line would not
                // stay within 640.
                return new PageSourceWindow(QUrl(QStringLiteral("https://example.org/")),
                    QStringLiteral("<html>%1</html>").arg(QString(4000, QLatin1Char('x'))), owner);
            }},
        // The program's one downloads window has no parent: it comes over
        // the window it was asked for in, the active one.
        {"Downloads", false, true, [](QWidget *, WindowsFitTest &) -> QWidget * { return new DownloadsWindow(); }},
        {"Page Properties", true, false,
            [](QWidget *owner, WindowsFitTest &) -> QWidget * { return new PagePropertiesDialog(owner); }},
        {"About", true, false,
            [](QWidget *owner, WindowsFitTest &t) -> QWidget * {
                return new TAboutBox({QStringLiteral("Ada Maker"), QStringLiteral("ada@example.org"), {},
                                         QStringLiteral("Web engine: Test Engine 1.0")},
                    t.m_fakes.voice, t.m_fakes.launcher, owner);
            }},
    };
    return table;
}

void WindowsFitTest::init()
{
    // Done before the test makes a QSettings, since setPath does not change those that exist. A
    // new folder each time keeps a size written by one test out of the next.
    m_settings = std::make_unique<QTemporaryDir>();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, m_settings->path());
    m_store = std::make_unique<BrowserStore>(BrowserStore::Kind::Private, QString());
    m_owner = std::make_unique<QMainWindow>();
    m_owner->setWindowTitle(QStringLiteral("owner"));
    // Away from the corner: the centre is at 209,179, so a window left at 0,0 and narrower than
    // 210 would not cover it.
    m_owner->setGeometry(60, 80, 300, 200);
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowActive(m_owner.get()));
}

void WindowsFitTest::cleanup()
{
    // The owner goes before the store: it deletes its children, and a history window still among
    // them was made with the store's history.
    m_owner.reset();
    m_store.reset();
}

void WindowsFitTest::eachWindowFitsAndLiesOverItsOwner_data()
{
    QTest::addColumn<int>("kind");
    for (std::size_t i = 0; i < kinds().size(); ++i)
        QTest::newRow(kinds()[i].name) << int(i);
}

void WindowsFitTest::eachWindowFitsAndLiesOverItsOwner()
{
    QFETCH(int, kind);
    const Kind &k = kinds()[kind];
    // 1280x1024 halved. Were the configuration or the scale not applied, a larger screen would let
    // the checks below pass too easily.
    QCOMPARE(Available().size(), QSize(640, 512));
    std::unique_ptr<QWidget> window(k.make(m_owner.get(), *this));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The frame counts the title bar and borders as well; the widget's own geometry could fit
    // while the close button lay outside.
    const QRect frame = window->frameGeometry();
    QVERIFY2(Available().contains(frame), qPrintable(Describe(frame)));
    // Over the window it belongs to, not in the screen's corner.
    QVERIFY2(frame.contains(m_owner->geometry().center()), qPrintable(Describe(frame)));
    QVERIFY2(window->minimumWidth() <= Available().width(), qPrintable(QString::number(window->minimumWidth())));
    if (k.dialog) {
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY2(window->width() >= WindowFit::captionWidth(window.get()), qPrintable(QString::number(window->width())));
    }
    // A window the person may size, and only that, can be sized: the window
    // manager offers to maximise no other.
    QCOMPARE(window->minimumSize() != window->maximumSize(), k.resizable);
}

void WindowsFitTest::aSizeThePersonGaveIsKeptAndStillFits()
{
    // Each call makes a new window, so a size seen again has come through the settings. Closing
    // deletes the window later, from the event loop; the QPointer turns null then, and the test
    // waits for that before it opens the next.
    const auto showHistory = [this] {
        auto *w = new HistoryWindow(m_store->history(), m_owner.get());
        w->setWindowFlag(Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        // QVERIFY returns without a value and would not compile in a lambda that returns one, so a
        // failure is only logged here.
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("History did not come");
        return QPointer<QWidget>(w);
    };
    // Shown and closed, it writes nothing.
    QPointer<QWidget> history = showHistory();
    history->close();
    QTRY_VERIFY(!history);
    QVERIFY(!QSettings().contains(QStringLiteral("windowSize/history")));

    history = showHistory();
    // 420x250 fits in 640x512, so it must come back unchanged; 1400x900 further down does not, and
    // must come back smaller.
    history->resize(420, 250);
    history->close();
    QTRY_VERIFY(!history);
    history = showHistory();
    QCOMPARE(history->size(), QSize(420, 250));
    history->close();
    QTRY_VERIFY(!history);

    // Kept on a larger screen.
    QSettings().setValue(QStringLiteral("windowSize/history"), QSize(1400, 900));
    history = showHistory();
    QVERIFY2(Available().contains(history->frameGeometry()), qPrintable(Describe(history->frameGeometry())));
    history->close();
}

void WindowsFitTest::mainWindowsOpenedTogetherAreEachSeen()
{
    // Restored, handed over or asked for at the start: opened one after
    // another, none exactly over another, each wholly on the screen.
    std::vector<std::unique_ptr<WindowParts<FakeEngine>>> parts;
    QList<QPoint> places;
    for (int i = 0; i < 4; ++i) {
        auto &p = parts.emplace_back(std::make_unique<WindowParts<FakeEngine>>());
        p->makeWindow(TestSettings());
        p->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(p->window.get()));
        const QRect frame = p->window->frameGeometry();
        QVERIFY2(Available().contains(frame), qPrintable(Describe(frame)));
        // The fourth window is held against three earlier corners. Two frames with different
        // corners cannot cover each other exactly.
        QVERIFY2(!places.contains(frame.topLeft()), qPrintable(Describe(frame)));
        places << frame.topLeft();
    }
}

void WindowsFitTest::aWindowAPageOpenedCascadesFromItsOpener()
{
    WindowParts<FakeEngine> opener;
    opener.makeWindow(TestSettings());
    opener.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(opener.window.get()));
    // 300x250 at 40,40 leaves 300 to the right and 222 below, room for two small steps at full
    // size; a window shrunk at the edge would fail the size check.
    opener.window->setGeometry(40, 40, 300, 250);
    // Two links opened from it in turn: each a step further.
    QList<QPoint> places{opener.window->frameGeometry().topLeft()};
    std::vector<std::unique_ptr<WindowParts<FakeEngine>>> opened;
    for (int i = 0; i < 2; ++i) {
        auto &p = opened.emplace_back(std::make_unique<WindowParts<FakeEngine>>());
        p->makeWindow(TestSettings());
        p->window->markOpenedByScript(opener.window.get());
        p->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(p->window.get()));
        QCOMPARE(p->window->size(), opener.window->size());
        const QPoint place = p->window->frameGeometry().topLeft();
        // Both windows name the same opener, yet the second is measured from the first: opener at
        // P, then P + CascadeOffset, then P + 2 * CascadeOffset. If places taken were not passed
        // over, both would lie at the first step.
        QCOMPARE(place, places.last() + CascadeOffset);
        places << place;
    }
}

int main(int argc, char **argv)
{
    // The person's screen: 1280x1024 at a scale factor of 2.
    QTemporaryDir folder;
    QFile config(folder.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 1024,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            < 0)
        qFatal("cannot write the screen's configuration");
    // Closed so that the text is written out before the platform reads it; folder lives to the end
    // of main and removes the file then.
    config.close();
    // Qt reads these variables while the application object is built; set after that, they would
    // not change the screen.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    PrepareEngineEnvironment();
    Application app(argc, argv);
    WindowsFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windows_fit.moc"
