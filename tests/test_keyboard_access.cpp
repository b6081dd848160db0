#include "TestApplication.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace {
enum class Does { Reload, NewWindow, Close };
} // namespace
Q_DECLARE_METATYPE(Does)

// The window reached with the keyboard alone, with a fake engine whose page
// takes the focus as the real one does.
class KeyboardAccessTest final : public QObject {
    Q_OBJECT

private slots:
    void addressKeysFocusTheBoxWithItsTextSelected_data();
    void addressKeysFocusTheBoxWithItsTextSelected();
    void addressKeysTakeNoMenuShortcut();
    void tabRunsAddressBoxPageThenShownPanels();
    void escClosesEachPanelAndTheFocusGoesBack_data();
    void escClosesEachPanelAndTheFocusGoesBack();
    void everydayKeys_data();
    void everydayKeys();
    void everydayKeysHaveOneMeaningEach();
    void newWindowIsOfferedOnlyWhereWindowsCanOpen();

private:
    static void focusablePage(Fixture &f) { f.engine.view()->setFocusPolicy(Qt::StrongFocus); }
};

void KeyboardAccessTest::addressKeysFocusTheBoxWithItsTextSelected_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("fromThePage");
    QTest::newRow("Ctrl+L from the page") << QKeySequence(Qt::CTRL | Qt::Key_L) << true;
    QTest::newRow("Alt+D from the page") << QKeySequence(Qt::ALT | Qt::Key_D) << true;
    QTest::newRow("F6 from the page") << QKeySequence(Qt::Key_F6) << true;
    // Already in the box, with the cursor in the middle of the text.
    QTest::newRow("Ctrl+L in the box") << QKeySequence(Qt::CTRL | Qt::Key_L) << false;
    QTest::newRow("F6 in the box") << QKeySequence(Qt::Key_F6) << false;
}

void KeyboardAccessTest::addressKeysFocusTheBoxWithItsTextSelected()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, fromThePage);
    Fixture f(focusablePage);
    auto *box = f.find<QComboBox>("URLs");
    QLineEdit *field = box->lineEdit();
    QCOMPARE(field->text(), StartPage);

    if (fromThePage) {
        QVERIFY(f.focusPage());
    } else {
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        field->deselect();
        field->setCursorPosition(5);
    }
    QVERIFY(!field->hasSelectedText());

    QTest::keySequence(QApplication::focusWidget(), keys);
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(field->selectedText(), StartPage);
    // The keys move the focus and nothing more.
    QCOMPARE(f.engine.navigations, QStringList{StartPage});
    QCOMPARE(box->currentText(), StartPage);
}

void KeyboardAccessTest::addressKeysTakeNoMenuShortcut()
{
    Fixture f;
    const QList<QKeySequence> ours{
        QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)};
    for (const QAction *action : f.window->findChildren<QAction *>()) {
        for (const QKeySequence &keys : ours)
            QVERIFY2(!action->shortcuts().contains(keys), qPrintable(action->objectName()));
    }
    // Alt+D opens no menu either: no menu title has D as its accelerator.
    for (const QAction *menu : f.window->menuBar()->actions())
        QVERIFY2(!menu->text().contains(QStringLiteral("&D"), Qt::CaseInsensitive), qPrintable(menu->text()));
}

void KeyboardAccessTest::tabRunsAddressBoxPageThenShownPanels()
{
    Fixture f(focusablePage);
    auto *box = f.find<QComboBox>("URLs");
    QWidget *page = f.engine.view();
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(page->hasFocus());

    // With the link panel shown, the page leads on to it.
    f.find<QListWidget>("ListBoxLinks")->addItem(QStringLiteral("http://example.org/"));
    f.find<QWidget>("Panellinks")->show();
    QVERIFY(f.focusPage());
    QTest::keyClick(page, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), f.find<QWidget>("ListBoxLinks"));
    // And back again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(page->hasFocus());
    QTest::keyClick(page, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(box->hasFocus());
}

void KeyboardAccessTest::escClosesEachPanelAndTheFocusGoesBack_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("entry");
    QTest::newRow("zoom") << "N1001"
                          << "ZoomPanel"
                          << "ZoomPage";
    QTest::newRow("links") << "AlllinksonPage1"
                           << "Panellinks"
                           << "ListBoxLinks";
    QTest::newRow("IP addresses") << "IPAddress1"
                                  << "PanelIP"
                                  << "MemoIP";
}

void KeyboardAccessTest::escClosesEachPanelAndTheFocusGoesBack()
{
    QFETCH(QString, command);
    QFETCH(QString, panel);
    QFETCH(QString, entry);
    Fixture f([](Fixture &f) {
        focusablePage(f);
        f.engine.links = QStringList{QStringLiteral("http://example.org/a")};
    });
    auto *shown = f.find<QWidget>(qPrintable(panel));
    QWidget *page = f.engine.view();
    QVERIFY(f.focusPage());

    // Opened from its menu, the panel takes the focus, so that the keys and
    // a screen reader go where the person asked to be.
    f.find<QAction>(qPrintable(command))->trigger();
    QVERIFY(shown->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), f.find<QWidget>(qPrintable(entry)));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!shown->isVisible());
    QTRY_VERIFY(page->hasFocus());
    // Esc only closes: nothing is navigated or zoomed.
    QCOMPARE(f.engine.navigations, QStringList{StartPage});
    QVERIFY(f.engine.zoomTexts.isEmpty());

    // Without the focus in it, Esc leaves a shown panel alone.
    f.find<QAction>(qPrintable(command))->trigger();
    QTRY_VERIFY(shown->isVisible());
    QVERIFY(f.focusPage());
    QTest::keyClick(page, Qt::Key_Escape);
    QVERIFY(shown->isVisible());
}

void KeyboardAccessTest::everydayKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("fromThePage");
    QTest::addColumn<Does>("does");
    const struct {
        QKeySequence keys;
        Does does;
    } rows[] = {
        {QKeySequence(Qt::Key_F5), Does::Reload},
        {QKeySequence(Qt::CTRL | Qt::Key_R), Does::Reload},
        {QKeySequence(Qt::CTRL | Qt::Key_N), Does::NewWindow},
        {QKeySequence(Qt::CTRL | Qt::Key_W), Does::Close},
        {QKeySequence(Qt::CTRL | Qt::Key_F4), Does::Close},
    };
    for (const auto &row : rows) {
        for (const bool fromThePage : {true, false})
            QTest::addRow("%s %s", qPrintable(row.keys.toString()), fromThePage ? "in the page" : "in the box")
                << row.keys << fromThePage << row.does;
    }
}

void KeyboardAccessTest::everydayKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, fromThePage);
    QFETCH(Does, does);
    int windowsOpened = 0;
    Fixture f([&windowsOpened](Fixture &f) {
        focusablePage(f);
        f.addServices = [&windowsOpened](MainServices &services) { services.openWindow = [&] { ++windowsOpened; }; };
    });
    if (fromThePage) {
        QVERIFY(f.focusPage());
    } else {
        f.find<QComboBox>("URLs")->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(f.find<QComboBox>("URLs")->hasFocus());
    }
    const QStringList before = f.engine.navigations;

    QTest::keySequence(QApplication::focusWidget(), keys);
    QTest::qWait(50);
    // Refresh asks the engine for the page again; the others leave it be.
    QCOMPARE(f.engine.navigations, does == Does::Reload ? before + QStringList{StartPage} : before);
    QCOMPARE(windowsOpened, does == Does::NewWindow ? 1 : 0);
    // Closed as by its close box, which the window answers in closeEvent.
    QTRY_COMPARE(f.window->isVisible(), does != Does::Close);
}

void KeyboardAccessTest::everydayKeysHaveOneMeaningEach()
{
    Fixture f([](Fixture &f) { f.addServices = [](MainServices &services) { services.openWindow = [] {}; }; });
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R),
             QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_W),
             QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
        QStringList owners;
        for (const QAction *action : f.window->findChildren<QAction *>())
            if (action->shortcuts().contains(keys))
                owners << action->objectName();
        for (const QShortcut *shortcut : f.window->findChildren<QShortcut *>())
            if (shortcut->keys().contains(keys))
                owners << shortcut->parent()->objectName();
        QVERIFY2(owners.size() == 1, qPrintable(keys.toString() + QLatin1String(": ") + owners.join(u',')));
    }
}

void KeyboardAccessTest::newWindowIsOfferedOnlyWhereWindowsCanOpen()
{
    {
        Fixture f([](Fixture &f) { f.addServices = [](MainServices &services) { services.openWindow = [] {}; }; });
        const QList<QAction *> file = f.find<QMenu>("File1")->actions();
        QVERIFY(!file.isEmpty());
        QCOMPARE(file.first()->objectName(), QStringLiteral("NewWindow1"));
        QCOMPARE(file.first()->text(), QStringLiteral("New Window"));
    }
    Fixture alone;
    QVERIFY(!alone.window->findChild<QAction *>(QStringLiteral("NewWindow1")));
}

VANTREEL_TEST_MAIN(KeyboardAccessTest)
#include "test_keyboard_access.moc"
