/*
 * Drives the main window's page commands by triggering its named actions and checks what reaches a
 * fake engine, a fake voice and the screen. A test builds its own Fixture, sets the fake engine's
 * fields to describe the page or a refusal, triggers an action, then reads back what the engine
 * and voice recorded. ModalDriver answers the modal dialogs, and has to be set up before the
 * action that opens one. Results that arrive through the event loop are polled with the QTRY
 * macros. To prove that nothing happens, a test waits a short time and then checks that the count
 * has not moved.
 */
#include "TestApplication.h"
#include "WindowFixture.h"

#include "common/PageAnnouncer.h"
#include "pagetools/ScriptPrintLimit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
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
    void aPagePrintingInALoopGetsOneDialogAtATimeAndAFewAMinute();
    void scriptPrintLimitCountsAMinuteBack();
    void savePdfProposesTheTitleInTheDownloadFolder();
    void savePdfWritesTheEnginesPdfOrSaysWhyNot_data();
    void savePdfWritesTheEnginesPdfOrSaysWhyNot();
    void pagePropertiesSpeaksThenAsksOnlyWhenEnabled();
    void failingVoiceStopsTheCommandBeforeTheEngine();
    void findAndPageSource();
    void findStartsOnItsTextAndSaysWhatItCannotFind();
    void zoomPanelSetsZoomAtEachKeystroke();
    void refusedZoomShowsErrorAndPanelStays();
    void linkListShowsActivePageLinksAndOpensOne();
    void panelsTakeTheFocusAndSayWhatTheyAre();
    void panelsStayOffTheBarsAndEachOther_data();
    void panelsStayOffTheBarsAndEachOther();
};

// The page must have the focus first, because the same menu items edit the address box when that
// has it.
void PageToolsTest::editCommandsGoToThePage()
{
    Fixture f;
    QVERIFY(f.focusPage());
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
        // Emptied on each round, so the size of 1 below means this item sent exactly one command,
        // with nothing left over from the item before.
        f.engine.execs.clear();
        f.find<QAction>(name)->trigger();
        QCOMPARE(f.engine.execs.size(), std::size_t(1));
        QCOMPARE(f.engine.execs[0].command, command);
        QCOMPARE(f.engine.execs[0].option, ExecOption::PromptUser);
    }
    // Editing is not announced: after seven commands the voice has still been asked for nothing.
    QVERIFY(f.voice.phrases.isEmpty());
}

// The counterpart of the test above: with the focus in the address box, keys and menu items must
// change the field and leave the engine alone.
void PageToolsTest::editKeysInTheAddressBoxEditTheAddress()
{
    Fixture f;
    QLineEdit *edit = f.find<QComboBox>("URLs")->lineEdit();
    edit->setFocus();
    edit->setText(QStringLiteral("example.org"));
    // Emptied here so that the check at the end covers every key and menu item from this point on.
    f.engine.execs.clear();

    // setText leaves the cursor at the end, where Delete would have nothing to remove. From
    // position 0 it takes the "e" of "example.org".
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("xample.org"));

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xample.org"));

    // A text unlike the one just copied, so the paste is seen to read the clipboard and not to put
    // back what the field held.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted.test"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("pasted.test"));

    // The Edit menu's items act on the field too while it has the focus.
    f.find<QAction>("SelectAll1")->trigger();
    // Cut leaves "pasted.test" on the clipboard, which is what the Paste below brings back.
    f.find<QAction>("Cut1")->trigger();
    QCOMPARE(edit->text(), QString());
    f.find<QAction>("Paste1")->trigger();
    QCOMPARE(edit->text(), QStringLiteral("pasted.test"));
    QVERIFY(f.engine.execs.empty());
}

// A refused edit command differs from a refused print: the engine is asked, its error is dropped,
// and no box opens.
void PageToolsTest::refusedEditCommandIsSilent()
{
    Fixture f;
    QVERIFY(f.focusPage());
    f.engine.failExecWith = QStringLiteral("refused");
    // Answers boxes for as long as it lives, so an unwanted one would be counted instead of
    // blocking the test.
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    f.find<QAction>("Paste1")->trigger();
    // Time for a box opened later through the event loop to appear; without it the count of 0
    // would prove little.
    QTest::qWait(50);
    QCOMPARE(errors.count(), 0);
    // The silence is not because the command was held back: it did reach the engine.
    QCOMPARE(f.engine.execs.size(), std::size_t(1));
}

// One driver counts the boxes through the whole test: 1 to 3 for the commands without a page, 4
// for the missing printer, 5 for the late failure.
void PageToolsTest::printCommandsAndTheirRefusal()
{
    Fixture f;
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    // Without a page, every printing command says so rather than do nothing.
    for (const char *item : {"PrintPage", "Print1", "PrinPrei1"}) {
        // Taken before the trigger, so each command has to add exactly one box of its own.
        const int before = errors.count();
        f.find<QAction>(item)->trigger();
        QTRY_COMPARE(errors.count(), before + 1);
        QCOMPARE(errors.last().text, QStringLiteral("There is no page to print."));
    }
    // The check for a page comes before the engine, so none of the three commands got as far as a
    // print.
    QCOMPARE(f.engine.prints, 0);

    // A refusal reaches the error box with its text: here, no printer at all
    // (the test machine has none), when printing without the dialog.
    f.engine.documentLoaded = true;
    f.find<QAction>("Print1")->trigger();
    QTRY_COMPARE(errors.count(), 4);
    QCOMPARE(errors.last().text, QStringLiteral("No printer is installed, so the page cannot be printed."));

    // So does a print that fails after the command returned.
    emit f.engine.commandFailed(QStringLiteral("The page could not be printed"));
    // The engine's text has no full stop, while the box shows one: the window completes the
    // sentence.
    QTRY_COMPARE(errors.count(), 5);
    QCOMPARE(errors.last().text, QStringLiteral("The page could not be printed."));
}

// Requests from the page are limited in two ways: no second dialog while one is open, and no more
// than MostInAMinute within a minute.
void PageToolsTest::aPagePrintingInALoopGetsOneDialogAtATimeAndAFewAMinute()
{
    Fixture f;
    f.engine.documentLoaded = true;
    int mostOpenAtOnce = 0;
    ModalDriver dialogs(
        QStringLiteral("printDialog"),
        [&](QDialog &dialog) {
            // Counts the visible print dialogs, this one included, so the highest value stays at 1
            // unless two overlap.
            int open = 0;
            for (QWidget *window : QApplication::topLevelWidgets())
                open += window->isVisible() && window->objectName() == QStringLiteral("printDialog");
            mostOpenAtOnce = std::max(mostOpenAtOnce, open);
            // Cancelling closes the dialog without printing, which is why the engine's print count
            // is still 0 at the end.
            dialog.reject();
        },
        ModalDriver::Times::Every);
    // The page asks every 20 ms, also while a dialog is open.
    QTimer loop;
    // The timer keeps firing inside a dialog's own event loop, so requests also arrive while a
    // dialog is up.
    connect(&loop, &QTimer::timeout, &f.engine, [&] { emit f.engine.PrintRequested(); });
    // At 20 ms, the 1500 ms wait allows up to 75 requests, far more than the limit lets through.
    loop.start(20);
    QTest::qWait(1500);
    loop.stop();
    // Lets a dialog that is still open be answered before the counts are read.
    QTest::qWait(100);

    QCOMPARE(dialogs.count(), ScriptPrintLimit::MostInAMinute);
    QCOMPARE(mostOpenAtOnce, 1);
    QCOMPARE(f.engine.prints, 0);
    // The person's own Print is never counted against the page.
    f.find<QAction>("PrintPage")->trigger();
    // The page has used up its share by now, so this extra dialog shows that the menu command does
    // not pass through the limit.
    QTRY_COMPARE(dialogs.count(), ScriptPrintLimit::MostInAMinute + 1);
}

// One limit object takes the times in rising order, in milliseconds, and each answer depends on
// those before it.
void PageToolsTest::scriptPrintLimitCountsAMinuteBack()
{
    ScriptPrintLimit limit;
    // 0, 10 and 20 fill the three places, so 30 is refused. At 59'999 the ask at 0 still counts;
    // at 60'000 it is a full minute old and frees its place. 60'005 is refused until 10 expires at
    // 60'010, and 20 expires at 60'020. Refused asks take no place: had 30 and 59'999 counted,
    // 60'000 would have been refused too.
    const std::pair<qint64, bool> asks[] = {
        {0, true}, {10, true}, {20, true}, {30, false}, {59'999, false},
        {60'000, true}, {60'005, false}, {60'010, true}, {60'020, true}, {60'030, false},
    };
    for (const auto &[at, allowed] : asks)
        QVERIFY2(limit.allow(at) == allowed, qPrintable(QString::number(at)));
}

// A home of the test's own, where the download folder is made.
struct TemporaryHome {
    QTemporaryDir home;
    // Member initializers run before the constructor's body, so the old values are read before the
    // body overwrites them.
    QByteArray saved[2] = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")};
    TemporaryHome()
    {
        // encodeName gives the path in the bytes the file system uses, which is the form an
        // environment variable needs.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    }
    // The body runs before the members are destroyed, so the variables stop pointing at the folder
    // before it is deleted.
    ~TemporaryHome()
    {
        qputenv("HOME", saved[0]);
        qputenv("XDG_CONFIG_HOME", saved[1]);
    }
    // Only works out the path; it creates nothing.
    QString downloads() const { return home.filePath(QStringLiteral("Downloads")); }
};

// The home is declared before the fixture, so the window is built, used and destroyed while the
// variables point at the temporary folder.
void PageToolsTest::savePdfProposesTheTitleInTheDownloadFolder()
{
    TemporaryHome home;
    Fixture f;
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    auto *savePdf = f.find<QAction>("SavePdf1");
    // In the File menu beside the print commands.
    const QList<QAction *> file = f.find<QMenu>("File1")->actions();
    // Directly after Print1, not merely somewhere in the same menu.
    QCOMPARE(file.indexOf(savePdf), file.indexOf(f.find<QAction>("Print1")) + 1);

    // No page: said so, without asking where.
    savePdf->trigger();
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.last().text, QStringLiteral("There is no page to save."));

    f.engine.documentLoaded = true;
    // In "../Input/Output" the leading dots go and each slash becomes a dash, giving
    // "-Input-Output". The "bill" title loses its right-to-left override, and its ".exe" stays
    // visible in front of the added ".pdf". A title of blanks counts as none, and "page.test" is
    // used instead.
    const std::pair<QString, QString> titles[] = {
        {QStringLiteral("7. Input and Output"), QStringLiteral("7. Input and Output.pdf")},
        // A title is the page's to choose: no other folder, nothing hidden, no
        // text turned backwards to pass one kind of file for another.
        {QStringLiteral("../Input/Output"), QStringLiteral("-Input-Output.pdf")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden.pdf")},
        {QStringLiteral("bill\u202Efdp.exe"), QStringLiteral("billfdp.exe.pdf")},
        {QStringLiteral("  "), QStringLiteral("page.test.pdf")},
    };
    for (const auto &[title, name] : titles) {
        f.engine.pageTitle = title;
        QString proposed;
        ModalDriver ask(QStringLiteral("savePdfDialog"), [&proposed](QFileDialog &dialog) {
            // value(0) gives an empty string when nothing is selected, so the comparison below
            // fails with a message instead of reading past the list.
            proposed = dialog.selectedFiles().value(0);
            dialog.reject();
        });
        savePdf->trigger();
        QVERIFY_ANSWERED(ask);
        // Both sides are full paths, so a title that led to another folder would fail here even
        // with the right file name.
        QCOMPARE(QDir::cleanPath(proposed), QDir(home.downloads()).filePath(name));
    }
    // Cancelled: nothing asked of the engine, nothing said.
    QVERIFY(f.engine.pdfLayouts.empty());
    // The one box is still the "no page" one from the start; five cancelled dialogs added none.
    QCOMPARE(errors.count(), 1);
}

void PageToolsTest::savePdfWritesTheEnginesPdfOrSaysWhyNot_data()
{
    QTest::addColumn<QByteArray>("made"); // what the engine makes; empty: nothing
    QTest::addColumn<QString>("error"); // empty: written
    QTest::newRow("written") << QByteArray("%PDF-1.4 the page\n%%EOF\n") << QString();
    // QTestData stores a plain literal as a QString, so it fits the "error" column.
    QTest::newRow("engine made none") << QByteArray() << "The page could not be saved as a PDF.";
}

// Runs once for each data row; an empty error selects the branch that expects a file.
void PageToolsTest::savePdfWritesTheEnginesPdfOrSaysWhyNot()
{
    QFETCH(QByteArray, made);
    QFETCH(QString, error);
    TemporaryHome home;
    // A folder apart from the download folder, so the file must go where the dialog was told and
    // not to the proposed place.
    QTemporaryDir folder;
    Fixture f;
    f.engine.documentLoaded = true;
    f.engine.pageTitle = QStringLiteral("A page");
    f.engine.pdf = made;
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    auto *status = f.find<QLabel>("StatusPanel");
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    ModalDriver ask(QStringLiteral("savePdfDialog"), [&path](QFileDialog &dialog) {
        dialog.selectFile(path);
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog &>(dialog).accept();
    });

    f.find<QAction>("SavePdf1")->trigger();
    QVERIFY_ANSWERED(ask);
    QTRY_COMPARE(f.engine.pdfLayouts.size(), std::size_t(1));
    if (error.isEmpty()) {
        // The status text is waited for before the file is opened, so the file is not read while
        // the save is still under way.
        QTRY_COMPARE(status->text(), QStringLiteral("Saved the page as \"page.pdf\" in %1").arg(folder.path()));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Compared byte for byte: the engine's data must arrive unchanged.
        QCOMPARE(written.readAll(), made);
        QCOMPARE(errors.count(), 0);
    } else {
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.last().text, error);
        // A failed save leaves no empty or partial file under the chosen name.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!status->text().startsWith(QStringLiteral("Saved")));
    }
    // One at a time, and the next may start once this one has ended.
    QVERIFY(f.find<QAction>("Print1")->isEnabled());
}

void PageToolsTest::pagePropertiesSpeaksThenAsksOnlyWhenEnabled()
{
    Fixture f;
    f.engine.documentLoaded = true;
    PageProperties properties;
    properties.title = QStringLiteral("A page");
    properties.links = 3;
    f.engine.properties = properties;
    f.find<QAction>("PageProperties1")->trigger();
    // Checked straight after the trigger, without waiting, so the phrase has to be asked for
    // during the command itself; the dialog may follow later.
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("Page Properties.")});
    QTRY_VERIFY(f.window->findChild<QDialog *>(QStringLiteral("pagePropertiesDialog")));
    // The dialog deletes itself when closed.
    QPointer<QDialog> dialog = f.window->findChild<QDialog *>(QStringLiteral("pagePropertiesDialog"));
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("title"))->text(), QStringLiteral("A page"));
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("links"))->text(), QStringLiteral("3"));

    // Each value is reached by Tab, in the order shown, from the first
    // value the dialog starts on, and read with its caption.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // Object names in the expected Tab order, compared at the end with the names actually reached.
    const QStringList shown{QStringLiteral("title"), QStringLiteral("address"), QStringLiteral("protocol"),
        QStringLiteral("type"), QStringLiteral("size"), QStringLiteral("lastModified"), QStringLiteral("connection"),
        QStringLiteral("links"), QStringLiteral("images")};
    QStringList reached;
    for (int i = 0; i < shown.size(); ++i) {
        // Null when the focus is on something other than a line edit; the failure message then
        // lists the values reached so far.
        auto *value = qobject_cast<QLineEdit *>(dialog->focusWidget());
        QVERIFY2(value, qPrintable(reached.join(QLatin1Char(' '))));
        QVERIFY(value->isReadOnly());
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(value);
        // A screen reader takes the name from the caption, so the name ends in the caption's
        // colon.
        QVERIFY2(read->text(QAccessible::Name).endsWith(QLatin1Char(':')), qPrintable(read->text(QAccessible::Name)));
        QCOMPARE(read->text(QAccessible::Value), value->text());
        // The caption is level with the value's first line.
        auto *caption = qobject_cast<QLabel *>(
            static_cast<QFormLayout *>(dialog->layout()->itemAt(0)->layout())->labelForField(value));
        QVERIFY(caption);
        QCOMPARE(caption->buddy(), value);
        QCOMPARE(caption->y(), value->y());
        reached << value->objectName();
        QTest::keyClick(value, Qt::Key_Tab);
    }
    QCOMPARE(reached, shown);
    // The ninth Tab leaves the last value and lands on the button, so no other stop lies between
    // them.
    QCOMPARE(qobject_cast<QPushButton *>(dialog->focusWidget())->text(), QStringLiteral("OK"));
    dialog->close();

    // Not enabled: the phrase, and nothing else.
    f.engine.queryStatus = CommandStatus::Supported;
    f.find<QAction>("PageProperties1")->trigger();
    // The first phrase is still in the list, so 2 means one more was spoken.
    QCOMPARE(f.voice.phrases.size(), 2);
    QTest::qWait(50);
    // Either outcome will do, because the dialog closed above may be hidden or already deleted by
    // now.
    QVERIFY(!f.window->findChild<QDialog *>(QStringLiteral("pagePropertiesDialog"))
        || !f.window->findChild<QDialog *>(QStringLiteral("pagePropertiesDialog"))->isVisible());
}

// Speaking comes first in these commands, so a voice that fails must end them with its own error
// before anything opens.
void PageToolsTest::failingVoiceStopsTheCommandBeforeTheEngine()
{
    Fixture f;
    f.engine.documentLoaded = true;
    f.voice.failWith = QStringLiteral("The voice cannot play: no sound output is available");
    const char *commands[] = {"PageProperties1", "ViewPagesourcecode1", "AlllinksonPage1"};
    for (const char *item : commands) {
        // A new driver for each command starts its count at 0, so each has to show exactly one
        // box.
        ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
        f.find<QAction>(item)->trigger();
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.last().text, QStringLiteral("The voice cannot play: no sound output is available."));
    }
    QTest::qWait(50);
    // The dialog and the source window must not exist at all, whereas the links panel can be found
    // while hidden, so its visibility is checked.
    QVERIFY(!f.window->findChild<QDialog *>(QStringLiteral("pagePropertiesDialog")));
    QVERIFY(!f.window->findChild<QWidget *>(QStringLiteral("pageSourceWindow")));
    QVERIFY(!f.find<QWidget>("Panellinks")->isVisible());
}

// Find opens without a phrase while page source speaks first, so the single phrase at the end
// belongs to the source command alone.
void PageToolsTest::findAndPageSource()
{
    Fixture f;
    // Without a page, neither opens.
    f.find<QAction>("FindDialogOnPage1")->trigger();
    QVERIFY(!f.window->findChild<QDialog *>(QStringLiteral("findDialog")));

    f.engine.documentLoaded = true;
    f.engine.pageText = QStringLiteral("<p>Hello there</p>");
    f.find<QAction>("FindDialogOnPage1")->trigger();
    QVERIFY(f.voice.phrases.isEmpty());
    auto *dialog = f.window->findChild<QDialog *>(QStringLiteral("findDialog"));
    QVERIFY(dialog && dialog->isVisible());
    auto *findWhat = dialog->findChild<QLineEdit *>(QStringLiteral("findWhat"));
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("status"));
    // A failed search goes first, so the empty status after the next one shows that a success
    // clears the old message.
    findWhat->setText(QStringLiteral("nowhere"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("findNext")), Qt::LeftButton);
    QTRY_COMPARE(status->text(), QStringLiteral("Cannot find \"nowhere\""));
    // Lower case on purpose: it still finds the "Hello" in the page text.
    findWhat->setText(QStringLiteral("hello"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("findNext")), Qt::LeftButton);
    QTRY_VERIFY(status->text().isEmpty());
    QCOMPARE(f.engine.finds.back().text, QStringLiteral("hello"));
    dialog->reject();
    // Closing the dialog tells the engine once that the search is over.
    QCOMPARE(f.engine.findsStopped, 1);

    f.find<QAction>("ViewPagesourcecode1")->trigger();
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("page Source code.")});
    QTRY_VERIFY(f.window->findChild<QWidget *>(QStringLiteral("pageSourceWindow")));
    auto *source = f.window->findChild<QWidget *>(QStringLiteral("pageSourceWindow"))->findChild<QPlainTextEdit *>();
    QCOMPARE(source->toPlainText(), f.engine.pageText);
}

// Follows the dialog with the keyboard alone: where the focus starts, where Tab leads, and what is
// shown when the text is not found.
void PageToolsTest::findStartsOnItsTextAndSaysWhatItCannotFind()
{
    Fixture f;
    f.engine.documentLoaded = true;
    f.engine.pageText = QStringLiteral("<p>Hello there</p>");
    f.find<QAction>("FindDialogOnPage1")->trigger();
    auto *dialog = f.window->findChild<QDialog *>(QStringLiteral("findDialog"));
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *findWhat = dialog->findChild<QLineEdit *>(QStringLiteral("findWhat"));
    auto *findNext = dialog->findChild<QPushButton *>(QStringLiteral("findNext"));
    QCOMPARE(dialog->focusWidget(), findWhat);
    QTest::keyClicks(findWhat, QStringLiteral("nowhere"));
    // Tab to Find Next and press it, as a keyboard user does.
    QTest::keyClick(findWhat, Qt::Key_Tab);
    QCOMPARE(dialog->focusWidget(), findNext);
    QTest::keyClick(findNext, Qt::Key_Space);
    auto *announcer = dialog->findChild<PageAnnouncer *>();
    QVERIFY(announcer);
    // The announcer appears only after the engine's answer, so it is waited for before its text is
    // read.
    QTRY_VERIFY(announcer->isVisible());
    QCOMPARE(announcer->text(), QStringLiteral("Cannot find \"nowhere\""));

    // Asked for again, from the page or in the dialog, it starts on the text,
    // selected: the next word typed replaces it.
    for (const bool inDialog : {false, true}) {
        // Moves the focus off the field first; otherwise the check below would pass even if asking
        // again did nothing.
        findNext->setFocus();
        if (inDialog)
            QTest::keyClick(findNext, Qt::Key_F, Qt::ControlModifier);
        else
            f.find<QAction>("FindDialogOnPage1")->trigger();
        QCOMPARE(dialog->focusWidget(), findWhat);
        QCOMPARE(findWhat->selectedText(), findWhat->text());
    }
    // Typed over the selection, the result is "hello"; without the selection it would have been
    // added to "nowhere".
    QTest::keyClicks(dialog->focusWidget(), QStringLiteral("hello"));
    QCOMPARE(findWhat->text(), QStringLiteral("hello"));
}

// The zoom is sent as the text changes, with no Enter, and a zoom the engine accepts hides the
// panel.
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
    // Emptied after the box is cleared, so whatever clearing it may have sent is not counted with
    // the keystroke.
    f.engine.zoomTexts.clear();
    QTest::keyClick(zoom->lineEdit(), Qt::Key_2);
    QCOMPARE(f.engine.zoomTexts, QStringList{QStringLiteral("2")});
    QTRY_VERIFY(!panel->isVisible());

    // Picking an entry zooms too; Cancel only hides.
    f.find<QAction>("N1001")->trigger();
    // Changing the index changes the box's text as well, so the picked entry reaches the engine as
    // "1.50".
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("1.50")));
    QCOMPARE(f.engine.zoomTexts.last(), QStringLiteral("1.50"));
    QTRY_VERIFY(!panel->isVisible());
    f.find<QAction>("N1001")->trigger();
    QTest::mouseClick(f.find<QToolButton>("SpeedButton1"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

// The other outcome of a zoom: after an error the panel stays open, where an accepted one would
// have hidden it.
void PageToolsTest::refusedZoomShowsErrorAndPanelStays()
{
    Fixture f;
    f.engine.zoomError = QStringLiteral("The page has no body to zoom");
    f.find<QAction>("N1001")->trigger();
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    // Sets the text without a key press; the change of text is enough to start the zoom.
    f.find<QComboBox>("ZoomPage")->setEditText(QStringLiteral("2"));
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.last().text, QStringLiteral("The page has no body to zoom."));
    QVERIFY(f.find<QWidget>("ZoomPanel")->isVisible());
}

// The steps share one window and run in order, each starting from the list and page the one before
// left behind.
void PageToolsTest::linkListShowsActivePageLinksAndOpensOne()
{
    Fixture f;
    f.engine.reportAndCommit(StartPage);
    auto *list = f.find<QListWidget>("ListBoxLinks");
    auto *panel = f.find<QWidget>("Panellinks");
    const auto listed = [list] { return ItemTexts(*list); };

    f.engine.links = {QStringLiteral("http://one.test/"), QStringLiteral("http://two.test/")};
    f.find<QAction>("AlllinksonPage1")->trigger();
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("Wait one second please.")});
    // The panel is up before any links have arrived; the rows are waited for separately.
    QVERIFY(panel->isVisible());
    QTRY_COMPARE(listed(), f.engine.links);

    // A long list arrives in slices, whole and in page order.
    f.engine.links.clear();
    for (int i = 0; i < 12'000; ++i)
        f.engine.links << QStringLiteral("http://many.test/%1").arg(i);
    // The model signals once for each block of rows it inserts, so more than one signal means the
    // 12,000 links did not go in together.
    QSignalSpy slices(list->model(), &QAbstractItemModel::rowsInserted);
    f.find<QAction>("AlllinksonPage1")->trigger();
    QTRY_COMPARE(listed(), f.engine.links);
    QVERIFY2(slices.count() > 1, "the rows were not added in slices");
    // An answer that comes once the page is being left lists nothing.
    f.find<QAction>("AlllinksonPage1")->trigger();
    // The move to the next page comes right after the request, before its answer has been handled.
    f.engine.reportAndCommit(QStringLiteral("http://next.test/"));
    QCOMPARE(list->count(), 0);
    // Checked again after a wait, because a late answer would fill the list only once the event
    // loop has run.
    QTest::qWait(50);
    QCOMPARE(list->count(), 0);

    // Listing again shows the active page's links once, not twice.
    f.engine.links = {QStringLiteral("http://three.test/")};
    f.find<QAction>("AlllinksonPage1")->trigger();
    QTRY_COMPARE(listed(), f.engine.links);

    // Double-click with nothing selected does nothing.
    const qsizetype before = f.engine.navigations.size();
    // The signal below still names item 0, yet nothing may open, so the item passed is not enough
    // without a selection.
    list->clearSelection();
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(f.engine.navigations.size(), before);

    list->setCurrentRow(0);
    // visualItemRect is in the viewport's coordinates, so the mouse events are sent to the
    // viewport and not to the list itself.
    const QPoint onItem = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onItem);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onItem);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onItem);
    QCOMPARE(f.engine.navigations.last(), QStringLiteral("http://three.test/"));
    // The address has to be promoted before the title is read, and the call must report that there
    // was one to promote.
    QVERIFY(f.window->navigation().promoteAddress());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantreel - Page address: http://three.test/"));
    QVERIFY(!panel->isVisible());

    f.find<QAction>("AlllinksonPage1")->trigger();
    QTest::mouseClick(f.find<QToolButton>("SpeedButton9"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());

    // A page's script entry is never run from the list, and the list goes
    // with the page it listed, so no entry can act on the next site.
    f.engine.links = {QStringLiteral("javascript:alert(document.cookie)"), QStringLiteral("http://four.test/")};
    f.find<QAction>("AlllinksonPage1")->trigger();
    // The script entry is still listed like any other link; it is opening it that is refused.
    QTRY_COMPARE(listed(), f.engine.links);
    list->setCurrentRow(0);
    const qsizetype navigationsBefore = f.engine.navigations.size();
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(f.engine.navigations.size(), navigationsBefore);
    // The start of a navigation is enough to hide and empty the list; no commit is reported here.
    emit f.engine.BeforeNavigate2(QStringLiteral("http://other-site.test/"));
    QVERIFY(!panel->isVisible());
    QCOMPARE(list->count(), 0);
}

// Each panel goes through the same round: open it from the page, check the focus, names and
// announcement, then close it with Escape.
void PageToolsTest::panelsTakeTheFocusAndSayWhatTheyAre()
{
    Fixture f;
    f.engine.reportAndCommit(StartPage);
    // "said" is only the start of the announcement, as further text may follow it.
    const struct {
        const char *command;
        const char *panel;
        const char *focus;
        const char *said;
    } panels[] = {
        {"N1001", "ZoomPanel", "ZoomPage", "Zoom panel."},
        {"IPAddress1", "PanelIP", "MemoIP", "IP address panel. 192.0.2.7, 198.51.100.3"},
        {"AlllinksonPage1", "Panellinks", "ListBoxLinks", "Links panel."},
    };
    for (const auto &p : panels) {
        // Back to the page on every round, so focus left over from the previous panel cannot pass
        // for this one's.
        QVERIFY(f.focusPage());
        f.find<QAction>(p.command)->trigger();
        auto *panel = f.find<QWidget>(p.panel);
        QVERIFY(panel->isVisible());
        QWidget *focus = QApplication::focusWidget();
        // A combo box hands the focus to the line edit inside it, so a child of the named widget
        // counts too.
        QVERIFY2(
            focus && (focus == f.find<QWidget>(p.focus) || f.find<QWidget>(p.focus)->isAncestorOf(focus)), p.panel);
        QVERIFY(!panel->accessibleName().isEmpty());
        QVERIFY(!panel->accessibleDescription().isEmpty());
        auto *announcer = panel->findChild<PageAnnouncer *>();
        QVERIFY2(announcer && announcer->isVisible(), p.panel);
        QVERIFY2(announcer->text().startsWith(QLatin1String(p.said)), qPrintable(announcer->text()));
        // Sent to whatever has the focus, so Escape has to work from inside the panel's own
        // control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(!panel->isVisible(), p.panel);
    }
    // Typed at once, the zoom factor replaces what the box held.
    f.find<QAction>("N1001")->trigger();
    f.engine.zoomTexts.clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    // A single entry of "2" means the old text was selected when the panel opened; otherwise the
    // digit would have been joined to it.
    QCOMPARE(f.engine.zoomTexts, QStringList{QStringLiteral("2")});
}

// The heights are below the full screen's, 990 of 1024 and 730 of 768. The smallest row, 512 by
// 362, leaves the panels the least room.
void PageToolsTest::panelsStayOffTheBarsAndEachOther_data()
{
    // The window on 1280x1024 and 1024x768 screens, at scale 1 and at scale
    // 2 (half as many device-independent pixels).
    QTest::addColumn<QSize>("size");
    QTest::addRow("1280x1024") << QSize(1280, 990);
    QTest::addRow("1024x768") << QSize(1024, 730);
    QTest::addRow("1280x1024 at 2") << QSize(640, 490);
    QTest::addRow("1024x768 at 2") << QSize(512, 362);
}

void PageToolsTest::panelsStayOffTheBarsAndEachOther()
{
    QFETCH(QSize, size);
    Fixture f;
    f.engine.reportAndCommit(StartPage);
    f.window->resize(size);
    // Opened together, since panels that fit one by one could still cover each other.
    for (const char *command : {"N1001", "IPAddress1", "AlllinksonPage1"})
        f.find<QAction>(command)->trigger();
    // Lets the resize and the layouts settle before positions are read.
    QTest::qWait(50);

    auto *area = f.find<QWidget>("ClientArea");
    // geometry() is relative to the parent, so it matches the panels' coordinates only while the
    // page is a direct child of ClientArea.
    const QRect page = f.find<QWidget>("WebBrowser1")->geometry();
    // The widgets have different parents, so their rectangles are brought into ClientArea's
    // coordinates before being compared.
    const auto inArea = [area](QWidget *widget) { return QRect(widget->mapTo(area, QPoint()), widget->size()); };
    std::vector<QRect> panels;
    for (const char *name : {"ZoomPanel", "PanelIP", "Panellinks"}) {
        auto *panel = f.find<QWidget>(name);
        QVERIFY2(panel->isVisible(), name);
        const QRect geometry = inArea(panel);
        QVERIFY2(page.contains(geometry),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves the page")
                           .arg(QLatin1String(name))
                           .arg(geometry.x())
                           .arg(geometry.y())
                           .arg(geometry.width())
                           .arg(geometry.height())));
        panels.push_back(geometry);
    }
    // Starting j at i + 1 takes each pair once: 0 with 1, 0 with 2, and 1 with 2. Panels that
    // merely touch do not intersect.
    for (std::size_t i = 0; i < panels.size(); ++i)
        for (std::size_t j = i + 1; j < panels.size(); ++j)
            QVERIFY2(!panels[i].intersects(panels[j]), qPrintable(QStringLiteral("panels %1 and %2").arg(i).arg(j)));
    // Every launch button, "Links" and the mail sites on a second row too, is
    // clear of every panel.
    for (QWidget *shown :
        {f.find<QWidget>("LinksBandText"), f.find<QWidget>("SpeedButton5"), f.find<QWidget>("SpeedButton6")}) {
        // A hidden button would make the overlap check meaningless, so it has to be visible at
        // even the smallest size.
        QVERIFY(shown->isVisible());
        for (const QRect &panel : panels)
            QVERIFY2(!panel.intersects(inArea(shown)), qPrintable(shown->objectName()));
    }
    // The list keeps room for a few links.
    QVERIFY(f.find<QWidget>("ListBoxLinks")->height() >= 3 * f.find<QWidget>("ListBoxLinks")->fontMetrics().height());
}

// The class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be included
// below, after the class.
VANTREEL_TEST_MAIN(PageToolsTest)
#include "test_page_tools.moc"
