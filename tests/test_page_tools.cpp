#include "TestApplication.h"
#include "WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

// The window's page tools with a fake engine and voice: what each command
// asks of the engine, what it says first, and how it treats a refusal.
class PageToolsTest final : public QObject {
    Q_OBJECT

private slots:
    void editCommandsGoToThePage();
    void editKeysInTheAddressBoxEditTheAddress();
    void refusedEditCommandIsSilent();
    void printCommandsAndTheirRefusal();
    void pagePropertiesSpeaksThenAsksOnlyWhenEnabled();
    void failingVoiceStopsTheCommandBeforeTheEngine();
    void findAndPageSource();
    void zoomPanelSetsZoomAtEachKeystroke();
    void refusedZoomShowsErrorAndPanelStays();
    void linkListShowsActivePageLinksAndOpensOne();

private:
    static void focusPage(Fixture &f)
    {
        f.engine.view()->setFocusPolicy(Qt::StrongFocus);
        f.engine.view()->setFocus();
        QTRY_VERIFY(f.engine.view()->hasFocus());
    }
};

void PageToolsTest::editCommandsGoToThePage()
{
    Fixture f;
    focusPage(f);
    const std::pair<const char *, EngineCommand> items[] = {
        {"Cut1", EngineCommand::Cut},
        {"Copy1", EngineCommand::Copy},
        {"Paste1", EngineCommand::Paste},
        {"Delete1", EngineCommand::Delete},
        {"SelectAll1", EngineCommand::SelectAll},
        {"Undo1", EngineCommand::Undo},
        {"Redo1", EngineCommand::Redo},
    };
    for (const auto &[name, command] : items) {
        f.engine.execs.clear();
        f.find<QAction>(name)->trigger();
        QCOMPARE(f.engine.execs.size(), std::size_t(1));
        QCOMPARE(f.engine.execs[0].command, command);
        QCOMPARE(f.engine.execs[0].option, ExecOption::PromptUser);
    }
    QVERIFY(f.voice.phrases.isEmpty());
}

void PageToolsTest::editKeysInTheAddressBoxEditTheAddress()
{
    Fixture f;
    QLineEdit *edit = f.find<QComboBox>("URLs")->lineEdit();
    edit->setFocus();
    edit->setText(QStringLiteral("example.org"));
    f.engine.execs.clear();

    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("xample.org"));

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xample.org"));

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted.test"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("pasted.test"));

    // The Edit menu's items act on the field too while it has the focus.
    f.find<QAction>("SelectAll1")->trigger();
    f.find<QAction>("Cut1")->trigger();
    QCOMPARE(edit->text(), QString());
    f.find<QAction>("Paste1")->trigger();
    QCOMPARE(edit->text(), QStringLiteral("pasted.test"));
    QVERIFY(f.engine.execs.empty());
}

void PageToolsTest::refusedEditCommandIsSilent()
{
    Fixture f;
    focusPage(f);
    f.engine.failExecWith = QStringLiteral("refused");
    ErrorBoxWatcher watcher;
    watcher.arm();
    f.find<QAction>("Paste1")->trigger();
    QTest::qWait(50);
    QCOMPARE(watcher.seen, 0);
    QCOMPARE(f.engine.execs.size(), std::size_t(1));
}

void PageToolsTest::printCommandsAndTheirRefusal()
{
    Fixture f;
    const struct {
        const char *item;
        EngineCommand command;
        ExecOption option;
    } items[] = {
        {"PrintPage", EngineCommand::Print, ExecOption::PromptUser},
        {"Print1", EngineCommand::Print, ExecOption::DontPromptUser},
        {"PrinPrei1", EngineCommand::PrintPreview, ExecOption::DontPromptUser},
        {"PageSetup1", EngineCommand::PageSetup, ExecOption::PromptUser},
    };
    for (const auto &i : items) {
        f.engine.execs.clear();
        f.find<QAction>(i.item)->trigger();
        QCOMPARE(f.engine.execs.size(), std::size_t(1));
        QCOMPARE(f.engine.execs[0].command, i.command);
        QCOMPARE(f.engine.execs[0].option, i.option);
    }

    // A refusal reaches the error box with the engine's text.
    f.engine.failExecWith = QStringLiteral("No printer is installed");
    ErrorBoxWatcher watcher;
    watcher.arm();
    f.find<QAction>("Print1")->trigger();
    QTRY_COMPARE(watcher.seen, 1);
    QCOMPARE(watcher.text, QStringLiteral("No printer is installed."));

    // So does a print that fails after the command returned.
    watcher.arm();
    emit f.engine.commandFailed(QStringLiteral("The page could not be printed"));
    QTRY_COMPARE(watcher.seen, 2);
    QCOMPARE(watcher.text, QStringLiteral("The page could not be printed."));
}

void PageToolsTest::pagePropertiesSpeaksThenAsksOnlyWhenEnabled()
{
    Fixture f;
    f.find<QAction>("PageProperties1")->trigger();
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("Page Properties.")});
    QCOMPARE(f.engine.execs.size(), std::size_t(1));
    QCOMPARE(f.engine.execs[0].command, EngineCommand::Properties);

    f.engine.execs.clear();
    f.engine.queryStatus = CommandStatus::Supported;
    f.find<QAction>("PageProperties1")->trigger();
    QCOMPARE(f.voice.phrases.size(), 2);
    QVERIFY(f.engine.execs.empty());

    // An engine error after the phrase is dropped.
    f.engine.queryStatus = CommandStatus::Supported | CommandStatus::Enabled;
    f.engine.failExecWith = QStringLiteral("no properties");
    ErrorBoxWatcher watcher;
    watcher.arm();
    f.find<QAction>("PageProperties1")->trigger();
    QTest::qWait(50);
    QCOMPARE(watcher.seen, 0);
}

void PageToolsTest::failingVoiceStopsTheCommandBeforeTheEngine()
{
    Fixture f;
    f.voice.failWith = QStringLiteral("The voice cannot play: no sound output is available");
    const struct {
        const char *item;
        std::function<bool()> engineAsked;
    } commands[] = {
        {"PageProperties1", [&] { return !f.engine.execs.empty(); }},
        {"ViewPagesourcecode1", [&] { return f.engine.pageSources > 0; }},
        {"AlllinksonPage1", [&] { return f.find<QWidget>("Panellinks")->isVisible(); }},
    };
    for (const auto &c : commands) {
        ErrorBoxWatcher watcher;
        watcher.arm();
        f.find<QAction>(c.item)->trigger();
        QTRY_COMPARE(watcher.seen, 1);
        QCOMPARE(watcher.text, QStringLiteral("The voice cannot play: no sound output is available."));
        QVERIFY2(!c.engineAsked(), c.item);
    }
}

void PageToolsTest::findAndPageSource()
{
    Fixture f;
    f.find<QAction>("FindDialogOnPage1")->trigger();
    QCOMPARE(f.engine.findDialogs, 1);
    QVERIFY(f.voice.phrases.isEmpty());
    f.find<QAction>("ViewPagesourcecode1")->trigger();
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("page Source code.")});
    QCOMPARE(f.engine.pageSources, 1);
}

void PageToolsTest::zoomPanelSetsZoomAtEachKeystroke()
{
    Fixture f;
    auto *panel = f.find<QWidget>("ZoomPanel");
    auto *zoom = f.find<QComboBox>("ZoomPage");
    QCOMPARE(zoom->currentText(), QStringLiteral("ZoomPage"));
    QVERIFY(!panel->isVisible());

    f.find<QAction>("N1001")->trigger();
    QVERIFY(panel->isVisible());
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("You can manipulatin with page.")});

    zoom->lineEdit()->clear();
    f.engine.zoomTexts.clear();
    QTest::keyClick(zoom->lineEdit(), Qt::Key_2);
    QCOMPARE(f.engine.zoomTexts, QStringList{QStringLiteral("2")});
    QTRY_VERIFY(!panel->isVisible());

    // Picking an entry zooms too; Cancel only hides.
    f.find<QAction>("N1001")->trigger();
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("1.50")));
    QCOMPARE(f.engine.zoomTexts.last(), QStringLiteral("1.50"));
    QTRY_VERIFY(!panel->isVisible());
    f.find<QAction>("N1001")->trigger();
    QTest::mouseClick(f.find<QToolButton>("SpeedButton1"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

void PageToolsTest::refusedZoomShowsErrorAndPanelStays()
{
    Fixture f;
    f.engine.zoomError = QStringLiteral("The page has no body to zoom");
    f.find<QAction>("N1001")->trigger();
    ErrorBoxWatcher watcher;
    watcher.arm();
    f.find<QComboBox>("ZoomPage")->setEditText(QStringLiteral("2"));
    QTRY_COMPARE(watcher.seen, 1);
    QCOMPARE(watcher.text, QStringLiteral("The page has no body to zoom."));
    QVERIFY(f.find<QWidget>("ZoomPanel")->isVisible());
}

void PageToolsTest::linkListShowsActivePageLinksAndOpensOne()
{
    Fixture f;
    emit f.engine.BeforeNavigate2(StartPage);
    auto *list = f.find<QListWidget>("ListBoxLinks");
    auto *panel = f.find<QWidget>("Panellinks");
    const auto listed = [list] {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    };

    f.engine.links = {QStringLiteral("http://one.test/"), QStringLiteral("http://two.test/")};
    f.find<QAction>("AlllinksonPage1")->trigger();
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("Wait one second please.")});
    QVERIFY(panel->isVisible());
    QTRY_COMPARE(listed(), f.engine.links);

    // Listing again shows the active page's links once, not twice.
    f.engine.links = {QStringLiteral("http://three.test/")};
    f.find<QAction>("AlllinksonPage1")->trigger();
    QTRY_COMPARE(listed(), f.engine.links);

    // Double-click with nothing selected does nothing.
    const qsizetype before = f.engine.navigations.size();
    list->clearSelection();
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(f.engine.navigations.size(), before);

    list->setCurrentRow(0);
    const QPoint onItem = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onItem);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onItem);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onItem);
    QCOMPARE(f.engine.navigations.last(), QStringLiteral("http://three.test/"));
    QVERIFY(f.window->promoteAddress());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantreel - Page address: http://three.test/"));
    QVERIFY(!panel->isVisible());

    f.find<QAction>("AlllinksonPage1")->trigger();
    QTest::mouseClick(f.find<QToolButton>("SpeedButton9"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

VANTREEL_TEST_MAIN(PageToolsTest)
#include "test_page_tools.moc"
