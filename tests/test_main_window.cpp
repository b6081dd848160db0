/*
 * Drives the main window through its menus, buttons, keys and panels, with test doubles for the
 * engine and the launcher that record what the window asks of them. The tests build their own
 * window, so no state passes from one to the next. Widgets and actions are looked up by object
 * name, which makes those names part of what is tested. Results that arrive through the event loop
 * are polled for, while things that must not happen get a fixed wait before the check. A
 * ModalDriver has to exist before the step that opens a message box, because the box blocks until
 * it is answered.
 */
#include "TestApplication.h"
#include "WindowFixture.h"

#include "mainwindow/Main.h"
#include "common/WindowActivation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// Qt Test runs the slots in the order declared here, not in the order of the definitions below.
class MainWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void menuTree();
    void actionsAtStart();
    void viewTogglesHideAndGiveSpaceToThePage();
    void startPageOpensOnceAfterShowThroughGoToAddress();
    void activationResetsCaptionAndHidesPanels();
    void errorLeavingAHandlerShowsTheBoxAndTheProgramGoesOn();
    void aPageRepeatingAFailedLaunchGetsOneBoxUntilAClick();
    void stopAndRefreshButtonsCarryOutTheGoMenu();
    void overlayPanelsFloatOverThePage();
    void pageMenuAndZoomGoThroughTheEngine();
};

// Flattens both the real menus and the table into lines of text and compares the two lists, so an
// entry that is added, missing, moved or changed fails the test. Submenus are not entered: an
// entry that opens one is compared by its own action alone.
void MainWindowTest::menuTree()
{
    Fixture f;
    struct Item {
        const char *menu;
        const char *name; // "" for a separator
        const char *caption;
        const char *shortcut;
        bool enabled;
        int checked; // -1 not checkable
    };
    // The order of the rows matters, both of the menus and of the entries within them. For
    // separators only the menu column is compared.
    const Item expected[] = {
        {"&File", "OpenWebPagefromHDD1", "Open WebPage from HDD...", "Ctrl+O", true, -1},
        {"&File", "", "", "", true, -1},
        {"&File", "PrintPage", "Print Page ( PrintDialog ) ...", "", true, -1},
        {"&File", "PageSetup1", "Page Setup Dialog...", "", true, -1},
        {"&File", "PrinPrei1", "Print Preview...", "", true, -1},
        {"&File", "Print1", "Print...", "Ctrl+P", true, -1},
        {"&File", "SavePdf1", "Save as PDF...", "", true, -1},
        {"&File", "", "", "", true, -1},
        {"&File", "ViewPagesourcecode1", "View Page source code...", "", true, -1},
        {"&File", "PageProperties1", "Page Properties...", "", true, -1},
        {"&File", "", "", "", true, -1},
        {"&File", "Exit1", "E&xit", "Alt+F4", true, -1},
        {"&File", "", "", "", true, -1},
        {"&File", "ClearPrivateData1", "Clear Private Data...", "", true, -1},
        {"&File", "Downloads1", "Downloads...", "Ctrl+Shift+Y", true, -1},
        {"&Edit", "Cut1", "Cut", "Ctrl+X", true, -1},
        {"&Edit", "Copy1", "Copy", "Ctrl+C", true, -1},
        {"&Edit", "Paste1", "Paste", "Ctrl+V", true, -1},
        {"&Edit", "", "", "", true, -1},
        {"&Edit", "Delete1", "Delete", "Del", true, -1},
        {"&Edit", "", "", "", true, -1},
        {"&Edit", "SelectAll1", "Select All", "Ctrl+A", true, -1},
        {"&Find", "FindDialogOnPage1", "Find Dialog ( On Page )", "Ctrl+F", true, -1},
        {"&View", "Toolbar3", "&Toolbar", "", true, 1},
        {"&View", "Statusbar2", "Status &Bar", "", true, 1},
        {"&View", "ProgressBar1", "Progress Bar", "", true, 1},
        {"&View", "", "", "", true, -1},
        {"&View", "IPAddress1", "IP Address", "", true, -1},
        {"&View", "AlllinksonPage1", "All links on Page...", "", true, -1},
        {"&View", "", "", "", true, -1},
        {"&View", "SearchDialog1", "Search Dialog", "", true, -1},
        {"&View", "", "", "", true, -1},
        {"&View", "ReadAloud1", "Read Aloud", "Ctrl+Shift+U", true, -1},
        {"&View", "PauseReading1", "Pause Reading", "", false, -1},
        {"&View", "StopReading1", "Stop Reading", "Esc", false, -1},
        {"&View", "ReadingSpeed1", "Reading Speed...", "", true, -1},
        {"&View", "ReaderView1", "Reader View", "Ctrl+Alt+R", true, -1},
        {"&View", "SearchEngine1", "Search &Engine", "", true, -1},
        {"&Zoom Page", "N1001", "Select", "", true, -1},
        {"&Go", "BackAction", "Back", "", false, -1}, // greyed: nothing to go back to
        {"&Go", "ForwardAction", "Forward", "", false, -1},
        {"&Go", "", "", "", true, -1},
        {"&Go", "Stop2", "Stop", "", true, -1},
        {"&Go", "Refresh2", "Refresh", "F5", true, -1},
        {"&Go", "", "", "", true, -1},
        {"&Go", "Redo1", "Redo", "", true, -1},
        {"&Go", "Undo1", "Undo", "", true, -1},
        {"&Go", "", "", "", true, -1},
        {"&Go", "History1", "History...", "Ctrl+H", true, -1},
        {"F&avorites", "AddToFavorites1", "Add to Favorites...", "Ctrl+D", true, -1},
        {"F&avorites", "OrganizeFavorites1", "Organize Favorites...", "", true, -1},
        {"F&avorites", "FindInFavorites1", "&Find in Favorites...", "", true, -1},
        {"F&avorites", "", "", "", true, -1},
        {"&Info", "About1", "&About Program...", "", true, -1},
    };

    QStringList actual, wanted;
    // Must build the same text as the loop over the table below. The Exit entry, for example,
    // becomes "&File | Exit1 | E&xit | Alt+F4 | 1 | -1". Captions keep their "&", so a changed
    // access key shows up too.
    const auto describe = [](const QString &menu, const QAction *a) {
        if (a->isSeparator())
            return QStringLiteral("%1 | -").arg(menu);
        // With no argument toString() gives the portable form of a shortcut, so the text does not
        // depend on the language or platform.
        return QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
            .arg(menu, a->objectName(), a->text(), a->shortcut().toString())
            .arg(a->isEnabled())
            .arg(a->isCheckable() ? int(a->isChecked()) : -1);
    };
    // Each entry of the menu bar must have a menu, since menu() is used without a check.
    for (QAction *menuAction : f.window->menuBar()->actions())
        for (const QAction *item : menuAction->menu()->actions())
            actual << describe(menuAction->text(), item);
    for (const Item &e : expected) {
        // An empty name marks a separator; it gets the same short form that describe() gives.
        if (!*e.name) {
            wanted << QStringLiteral("%1 | -").arg(QString::fromLatin1(e.menu));
            continue;
        }
        wanted << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                      .arg(QString::fromLatin1(e.menu), QString::fromLatin1(e.name), QString::fromLatin1(e.caption),
                          QString::fromLatin1(e.shortcut))
                      .arg(e.enabled)
                      .arg(e.checked);
    }
    QCOMPARE(actual, wanted);
}

void MainWindowTest::actionsAtStart()
{
    Fixture f;
    const struct {
        const char *name;
        const char *caption;
        bool enabled;
    } actions[] = {
        {"BackAction", "Back", false}, // greyed at once: the history is empty
        {"ForwardAction", "Forward", false},
        {"StopAction", "Stop", true},
        {"RefreshAction", "Refresh", true},
    };
    for (const auto &a : actions) {
        auto *action = f.find<QAction>(a.name);
        QCOMPARE(action->text(), QString::fromLatin1(a.caption));
        QCOMPARE(action->isEnabled(), a.enabled);
        QVERIFY2(!action->icon().isNull(), a.name);
    }
    // The same action object has to sit behind the button, so that caption, icon and enabled state
    // follow the action without further code.
    QCOMPARE(f.find<QToolButton>("StopBtn")->defaultAction(), f.find<QAction>("StopAction"));
    QCOMPARE(f.find<QToolButton>("RefreshBtn")->defaultAction(), f.find<QAction>("RefreshAction"));
    QCOMPARE(f.find<QToolButton>("BackBtn")->text(), QStringLiteral("Back"));
    QCOMPARE(f.find<QToolButton>("ForwardBtn")->text(), QStringLiteral("Forward"));
    // These buttons are enabled although BackAction and ForwardAction are greyed at this point, so
    // giving them those actions as default actions would break this check.
    QVERIFY(f.find<QToolButton>("BackBtn")->isEnabled());
    QVERIFY(f.find<QToolButton>("ForwardBtn")->isEnabled());
}

// Checks that the context menu and the zoom keys reach the engine instead of being handled by the
// window alone.
void MainWindowTest::pageMenuAndZoomGoThroughTheEngine()
{
    Fixture f;
    // The engine's own menu for the spot, with the window's reading entries.
    emit f.engine.ContextMenuRequested(f.window->mapToGlobal(QPoint(60, 120)));
    QCOMPARE(f.engine.contextMenus, 1);
    QMenu *menu = nullptr;
    // The condition is evaluated again on each poll, so menu is set by the pass that finds the
    // popup. A popup of another kind gives null and the wait goes on.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QVERIFY(menu->actions().contains(f.find<QAction>("ReadAloud1")));
    QVERIFY(menu->actions().contains(f.find<QAction>("ReaderView1")));
    // An open popup takes the keyboard, so it has to go before the zoom keys are pressed.
    menu->close();

    // The zoom keys set the page's own zoom factor.
    QTest::keyClick(f.window.get(), Qt::Key_Plus, Qt::ControlModifier);
    // QCOMPARE compares doubles with a small tolerance, so steps of 0.1 need not add up exactly.
    QCOMPARE(f.engine.zoom, 1.1);
    QTest::keyClick(f.window.get(), Qt::Key_Minus, Qt::ControlModifier);
    // The second step down goes from 1.0 to 0.9; a single one would only undo the step up. It also
    // leaves a factor other than 1.0 for Ctrl+0 to reset.
    QTest::keyClick(f.window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(f.engine.zoom, 0.9);
    QTest::keyClick(f.window.get(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(f.engine.zoom, 1.0);
}

void MainWindowTest::viewTogglesHideAndGiveSpaceToThePage()
{
    Fixture f;
    auto *page = f.find<QWidget>("WebBrowser1");
    const struct {
        const char *item;
        const char *target;
        const char *alsoHidden; // a control that lives on the target
    } toggles[] = {
        {"Toolbar3", "CoolBar1", "URLs"},
        {"Statusbar2", "StatusBar1", "StatusPanel"},
        {"ProgressBar1", "PanelProgress", "LabelOnline"},
    };
    // Each item is switched off and on again, so the next row of the table starts from the full
    // layout.
    for (const auto &t : toggles) {
        auto *item = f.find<QAction>(t.item);
        auto *target = f.find<QWidget>(t.target);
        // isVisible() is also false when a parent is hidden, so this shows that the control went
        // away together with its target.
        auto *passenger = f.find<QWidget>(t.alsoHidden);
        // Both heights are read before the trigger, while the target still takes up its space.
        const int pageHeight = page->height();
        const int targetHeight = target->height();

        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!target->isVisible());
        QVERIFY(!passenger->isVisible());
        // The layout is redone through the event loop, hence the polling. With a page 400 high and
        // a target 30 high the page must reach 430, and return to 400 once the target is back.
        QTRY_COMPARE(page->height(), pageHeight + targetHeight);

        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(target->isVisible());
        QVERIFY(passenger->isVisible());
        QTRY_COMPARE(page->height(), pageHeight);
    }
}

// Uses WindowParts instead of Fixture to get hold of the window before it is shown, and then
// checks that the start page is opened by the first show alone.
void MainWindowTest::startPageOpensOnceAfterShowThroughGoToAddress()
{
    // Built, not yet shown.
    WindowParts<FakeEngine> parts;
    parts.makeWindow(TestSettings());
    FakeEngine &engine = parts.engine;
    TMainForm &window = *parts.window;
    // Gives a navigation posted during construction the chance to run, so that one posted too
    // early is noticed.
    QCoreApplication::processEvents();
    QVERIFY2(engine.navigations.isEmpty(), "the start page must wait for the window to be shown");

    window.show();
    QTRY_COMPARE(engine.navigations, QStringList{StartPage});
    // A single entry that is true: there was one navigation, and the view was already visible when
    // it came.
    QCOMPARE(engine.viewVisibleAtNavigate, std::vector<bool>{true});
    // The start page counts as an address the user went to, so there is one to promote. A refused
    // address leaves none, as errorLeavingAHandlerShowsTheBoxAndTheProgramGoesOn checks.
    QVERIFY(window.navigation().promoteAddress());
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("URLs"))->currentText(), StartPage);

    window.hide();
    window.show();
    // That nothing happens cannot be polled for, so a second navigation gets time to arrive before
    // the count is checked.
    QTest::qWait(50);
    QCOMPARE(engine.navigations.size(), 1);
}

void MainWindowTest::activationResetsCaptionAndHidesPanels()
{
    Fixture f;
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantreel"));
    QVERIFY(!f.find<QWidget>("Panellinks")->isVisible());
    QVERIFY(!f.find<QWidget>("PanelIP")->isVisible());
    QVERIFY(!f.find<QWidget>("ZoomPanel")->isVisible());

    // Coming back from one of the program's own forms runs the steps again.
    f.window->setWindowTitle(QStringLiteral("changed"));
    f.find<QWidget>("Panellinks")->show();
    QWidget ownForm;
    // The mark is what tells this window apart from other windows that take the activation, such
    // as the message box below, which the test does not mark.
    FormActivationWatcher::markAsOwnForm(&ownForm);
    ownForm.show();
    // The form must really have become active; otherwise closing it would not bring the main
    // window back from anything.
    QVERIFY(QTest::qWaitForWindowActive(&ownForm));
    ownForm.close();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTRY_COMPARE(f.window->windowTitle(), QStringLiteral("Vantreel"));
    QVERIFY(!f.find<QWidget>("Panellinks")->isVisible());

    // Coming back from a message box does not.
    f.window->setWindowTitle(QStringLiteral("changed"));
    // Set up first, because QMessageBox::information() returns only after the box was answered.
    ModalDriver information(ActiveModal, [](QMessageBox &box) { box.accept(); });
    QMessageBox::information(f.window.get(), QStringLiteral("t"), QStringLiteral("x"));
    QVERIFY_ANSWERED(information);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    // A reset that is wrongly triggered may come through the event loop, so it gets a moment to
    // run before the title is checked.
    QTest::qWait(20);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("changed"));
}

void MainWindowTest::errorLeavingAHandlerShowsTheBoxAndTheProgramGoesOn()
{
    // The start page's navigation fails inside a posted event.
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    Fixture f([](Fixture &f) { f.engine.failNavigateWith = QStringLiteral("The address is not valid"); });
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 5000);

    QCOMPARE(errors.last().title, QStringLiteral("Vantreel"));
    // The engine's message has no full stop; the box adds it.
    QCOMPARE(errors.last().text, QStringLiteral("The address is not valid."));
    QCOMPARE(errors.last().icon, QMessageBox::Critical);

    // The program carries on: the next command runs, and its error shows too.
    QTest::mouseClick(f.find<QToolButton>("RefreshBtn"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, 5000);
    // The failed attempts are counted too: the start page and this refresh make 2.
    QCOMPARE(f.engine.navigations.size(), 2);

    // A refused address leaves nothing to promote: a link clicked later
    // stays out of the address list.
    QVERIFY(!f.window->navigation().promoteAddress());
    f.engine.reportAndCommit(QStringLiteral("http://clicked.test/"));
    // Neither the refused address nor the clicked one may have entered the list.
    QCOMPARE(f.find<QComboBox>("URLs")->count(), 0);

    f.engine.failNavigateWith.clear();
    QTest::mouseClick(f.find<QToolButton>("RefreshBtn"), Qt::LeftButton);
    // No wait is needed, as the click reaches the engine before mouseClick() returns.
    QCOMPARE(f.engine.navigations.size(), 3);
    QVERIFY(f.window->isVisible());
}

// The page's requests are told apart by whether the user clicked in between: repeats of a failed
// launch are dropped silently, and a click lets the next one through.
void MainWindowTest::aPageRepeatingAFailedLaunchGetsOneBoxUntilAClick()
{
    Fixture f;
    f.launcher.openFails = QStringLiteral("No program on this computer opens mailto: addresses");
    const QString mail = QStringLiteral("mailto:ada@example.org");
    // Answers any number of boxes, so that an unwanted one is counted instead of blocking the
    // test.
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    emit f.engine.ExternalLinkRequested(mail);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 5000);
    // The page asks again, and again, once the box was answered.
    for (int i = 0; i < 3; ++i) {
        emit f.engine.ExternalLinkRequested(mail);
        // Leaves time for a box that should not come; without it the count could be read too
        // early.
        QTest::qWait(100);
    }
    QCOMPARE(errors.count(), 1);
    // The launcher records failed attempts as well, so a count of 1 shows that the repeats were
    // stopped before they reached it, not merely that their boxes were withheld.
    QCOMPARE(f.launcher.opened.size(), 1);

    // The person's click on a mail link tries again.
    QTest::mouseClick(f.engine.view(), Qt::LeftButton);
    emit f.engine.ExternalLinkRequested(mail);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, 5000);
    // Waits beyond the second box to make sure that one click does not lead to a third.
    QTest::qWait(200);
    QCOMPARE(errors.count(), 2);
    QCOMPARE(f.launcher.opened.size(), 2);
}

void MainWindowTest::stopAndRefreshButtonsCarryOutTheGoMenu()
{
    Fixture f;
    QTest::mouseClick(f.find<QToolButton>("StopBtn"), Qt::LeftButton);
    f.find<QAction>("Stop2")->trigger();
    // One stop from the button and one from the menu entry.
    QCOMPARE(f.engine.stops, 2);

    // Refresh goes to the address in the box, not to the page on show, and hands it over as typed,
    // with no scheme added.
    f.find<QComboBox>("URLs")->setCurrentText(QStringLiteral("example.org"));
    QTest::mouseClick(f.find<QToolButton>("RefreshBtn"), Qt::LeftButton);
    f.find<QAction>("Refresh2")->trigger();
    // The first navigation is the start page's, so it is skipped.
    QCOMPARE(f.engine.navigations.mid(1), (QStringList{QStringLiteral("example.org"), QStringLiteral("example.org")}));
}

void MainWindowTest::overlayPanelsFloatOverThePage()
{
    Fixture f;
    auto *client = f.find<QWidget>("ClientArea");
    QTRY_COMPARE(client->size(), QSize(667, 490));
    auto *zoom = f.find<QWidget>("ZoomPanel");
    // 113 x 49 at (534, 392) in the design's type; larger type makes it grow
    // from its anchored corner. It stays on the page, above the progress bar.
    const auto pageBottom = [&f] { return f.find<QWidget>("WebBrowser1")->geometry().bottom(); };
    // QRect's bottom right is the last point inside: 534 + 113 - 1 = 646 and 392 + 49 - 1 = 440.
    // If the page ends higher than 440, the panel moves up to the page's last line.
    QCOMPARE(zoom->geometry().bottomRight(), QPoint(646, qMin(440, pageBottom())));
    const QSize zoomSize = zoom->size();
    QVERIFY(zoomSize.width() >= 113 && zoomSize.height() >= 49);

    f.window->resize(f.window->width() + 100, f.window->height() + 50);
    // The client area takes up the whole growth: 667 + 100 and 490 + 50.
    QTRY_COMPARE(client->size(), QSize(767, 540));
    QCOMPARE(zoom->size(), zoomSize);
    // The panel keeps its size and moves with the corner: 646 + 100 = 746 and 440 + 50 = 490,
    // again no lower than the page.
    QCOMPARE(zoom->geometry().bottomRight(), QPoint(746, qMin(490, pageBottom())));
    // Checked after the window has grown, so it also shows that the links panel is not stretched
    // along with it.
    QCOMPARE(f.find<QWidget>("Panellinks")->size(), QSize(641, 297));
}

VANTREEL_TEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
