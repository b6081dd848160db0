/*
 * Drives PageTools and the engine adapter through printing, properties, find, source, editing,
 * zoom and link listing, and checks what a user or caller would see: files on disk, dialogs,
 * clipboard, signals and callbacks. Before each test an engine and a page server are started; the
 * test then builds its own PageTools with the printer it needs, loads a page and issues commands.
 * Most answers arrive later through the event loop, so spies and dialog drivers are set up before
 * the command and results are polled with a time limit. Failures that come late are collected by
 * one spy on commandFailed, which many tests require to stay empty. Teardown runs in reverse,
 * because the tools refer to the engine.
 */
#include "EngineFixture.h"
#include "ModalDriver.h"
#include "TestApplication.h"

#include "common/VantreelError.h"
#include "engine/WebEngineAdapter.h"
#include "pagetools/PageTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

// Finds an open window by object name. Hidden ones are passed over, so a dialog that was closed
// but kept in memory counts as absent, and the result is null when nothing matches.
QWidget *topLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The status is a set of flags, so only the Enabled bit is tested and other bits do not disturb
// the answer.
bool isEnabled(PageTools &tools, EngineCommand command)
{
    return tools.QueryStatusWB(command) & CommandStatus::Enabled;
}

// A file that is missing or cannot be read gives an empty array, so a check such as
// startsWith("%PDF") fails in the ordinary way and needs no separate test for existence.
QByteArray pdfAt(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The zoom tests check that this title survives, and the PDF test looks for the heading and the
// sentence as one run of text, so changing the wording means changing those tests too.
const QByteArray PrintPage = "<html><head><title>Printed page</title></head><body>"
                             "<h1>Printed heading</h1><p>Some words to put on paper.</p></body></html>";

// Holds what the properties test counts: three anchors with an address, one without, and two
// images that share one address yet count as two. Its length in bytes is the expected page size.
const QByteArray PropertiesPage = "<html><head><title>Properties fixture</title></head><body>"
                                  "<a href='/1'>one</a> <a href='/2'>two</a> <a href='/3'>three</a>"
                                  "<img src='/none.png' alt=''><img src='/none.png' alt=''>"
                                  "<a name='target'>an anchor, not a link</a></body></html>";

// One listing of the page's links as the window receives it: its parts put
// together, with the total each gave.
struct Listing {
    // Targets of all parts so far, in the order of arrival.
    QStringList targets;
    // One entry for each part, so a test can tell that every part gave the same total.
    QList<qsizetype> totals;
    int parts = 0;
    // Follows the last flag of the newest part; tests wait for it before they look at the rest.
    bool ended = false;
    // Once set it stays set, so a part that comes too late is noticed even if more follow.
    bool partAfterEnd = false;
};

// The returned function keeps a reference to the listing, so the listing must live until the last
// part has arrived. Copies of the function all fill the same listing.
std::function<void(LinkPart)> into(Listing &listing)
{
    return [&listing](LinkPart part) {
        // Must come before ended is updated below. The other way round, the last part would count
        // itself as one that came after the end.
        listing.partAfterEnd = listing.partAfterEnd || listing.ended;
        listing.targets += part.targets;
        listing.totals << part.total;
        ++listing.parts;
        listing.ended = part.last;
    };
}

// count links to /l/0, /l/1, …, with an SVG <a> (not a link to
// document.links) among them.
QByteArray manyLinks(int count)
{
    QByteArray html = "<!doctype html><html><body>";
    // An estimate that avoids growing the array again and again. A link with a five-digit number
    // takes 29 bytes, so 32 for each leaves room for the SVG piece as well.
    html.reserve(count * 32);
    for (int i = 0; i < count; ++i) {
        // The line break after each link keeps the page from being a single huge line; the number
        // in the address lets a test recognise the first and last link.
        html += "<a href='/l/" + QByteArray::number(i) + "'>" + QByteArray::number(i) + "</a>\n";
        // Goes in once, in the middle: for 5000 links it follows /l/2500. A listing that took it
        // for a link would have one entry too many.
        if (i == count / 2)
            html += "<svg width='9' height='9'><a href='/svg'><rect width='9' height='9'/></a></svg>";
    }
    return html + "</body></html>";
}

} // namespace

// The engine's own commands (printing, properties, find, source, editing,
// zoom, links) against the real Qt WebEngine, on pages from a loopback server.
class EngineCommandsTest final : public EngineCase {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. init and cleanup surround each
    // test, and each row of a test that has a _data slot.
    void init();
    void cleanup();

    void printWritesThePageOnThePrinter();
    void printDialogPrintsOnlyWhenAccepted_data();
    void printDialogPrintsOnlyWhenAccepted();
    void printWithoutPrinterRaisesClearError();
    void failedPrintIsReported();
    void pageSetupHoldsForLaterPrints();
    void previewShowsTheEnginesPages();
    void pdfHoldsThePagesTextNotPicturesOfIt_data();
    void pdfHoldsThePagesTextNotPicturesOfIt();
    void pdfInAFolderThatCannotBeWrittenIsReported();

    void withoutDocumentNothingOpens();
    void propertiesDialogDescribesThePage();
    void findDialogSearchesThePage();
    void pageSourceWindowShowsTheSource();
    void editCommandsUseTheClipboard();

    void zoomSetsTheBodyZoom();
    void zoomTextIsDataNotScript_data();
    void zoomTextIsDataNotScript();
    void zoomWithoutBodyReportsError();
    void linksComeInDocumentOrder();
    void linksAreTheAddressesThePageResolves_data();
    void linksAreTheAddressesThePageResolves();
    void linksComeInParts_data();
    void linksComeInParts();
    void newerListingEndsTheOlder();
    void pageGoingAwayAnswersNothing_data();
    void pageGoingAwayAnswersNothing();

private:
    // Each test calls this itself, not init, because the tests need different printers or none.
    void makeEngine(std::unique_ptr<QPrinter> printer = nullptr);
    std::unique_ptr<QPrinter> pdfPrinter(const QString &path);
    bool load(const QString &path);
    QVariant evaluate(const QString &script);
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(engine->view()); }

    std::unique_ptr<QTemporaryDir> folder;
    // Refers to the fixture's engine, so it has to be destroyed before the engine is stopped.
    std::unique_ptr<PageTools> tools;
    // Counts commandFailed from the moment the tools exist. It can be empty during a test: the one
    // that destroys the engine drops it early.
    std::unique_ptr<QSignalSpy> failures;
};

// Each test gets a new folder, so a check that a file does not exist cannot be upset by what an
// earlier test wrote.
void EngineCommandsTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    startEngine(QSize(600, 400));
    server->page(QStringLiteral("/print"), PrintPage);
    server->page(QStringLiteral("/properties"), PropertiesPage);
}

// The order matters: the spy watches the tools, the tools refer to the engine, and printers write
// into the folder, so each goes before what it depends on. Resetting a pointer that a test already
// emptied does nothing.
void EngineCommandsTest::cleanup()
{
    failures.reset();
    tools.reset();
    stopEngine();
    folder.reset();
}

// Builds the tools around the engine that init started and at once attaches the failure spy, so no
// failure of a later command is missed. The printer's ownership passes to the tools.
void EngineCommandsTest::makeEngine(std::unique_ptr<QPrinter> printer)
{
    tools = std::make_unique<PageTools>(*engine, nullptr, std::move(printer));
    failures = std::make_unique<QSignalSpy>(tools.get(), &PageTools::commandFailed);
}

// Makes a printer that writes a PDF file, so these tests need no installed printer and use no
// paper. The path is not checked here; a folder that is missing shows only when something is
// printed.
std::unique_ptr<QPrinter> EngineCommandsTest::pdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(150);
    return printer;
}

// Takes a path on the test server and waits for the navigation to finish. Callers wrap it in
// QVERIFY, so a page that fails to load ends the test before any command is sent to it.
bool EngineCommandsTest::load(const QString &path)
{
    return fixture->navigateAndWait(server->url(path).toString());
}

QVariant EngineCommandsTest::evaluate(const QString &script)
{
    return fixture->evaluate(script);
}

void EngineCommandsTest::printWritesThePageOnThePrinter()
{
    const QString pdf = folder->filePath(QStringLiteral("page.pdf"));
    makeEngine(pdfPrinter(pdf));
    QVERIFY(load(QStringLiteral("/print")));
    // Created before the command so that the signal cannot slip by. Its first argument is the path
    // of the written file.
    QSignalSpy finished(tools.get(), &PageTools::pdfSaved);

    // Returns while the print is still under way. The checks that follow rely on this: they run
    // before the event loop can deliver the end of the print.
    tools->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser);

    // One print at a time: the engine would drop a second one silently.
    QVERIFY(!isEnabled(*tools, EngineCommand::Print));
    // The page layout must not change under a running print, so the setup is closed for as long as
    // printing is.
    QVERIFY(!isEnabled(*tools, EngineCommand::PageSetup));
    QVERIFY_THROWS_EXCEPTION(VantreelError, tools->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser));

    // Exactly one signal is expected, so the refused second request must not have produced a print
    // of its own.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(finished.at(0).at(0).toString(), pdf);
    const QByteArray written = pdfAt(pdf);
    QVERIFY(written.startsWith("%PDF"));
    // A file with a header but hardly any content would pass the check above; the size sets a
    // floor, and the message gives the real size when it fails.
    QVERIFY2(written.size() > 1000, QByteArray::number(written.size()));
    QVERIFY(isEnabled(*tools, EngineCommand::Print));
    QVERIFY(failures->isEmpty());
}

void EngineCommandsTest::printDialogPrintsOnlyWhenAccepted_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void EngineCommandsTest::printDialogPrintsOnlyWhenAccepted()
{
    QFETCH(bool, accept);
    const QString pdf = folder->filePath(QStringLiteral("dialog.pdf"));
    makeEngine(pdfPrinter(pdf));
    QVERIFY(load(QStringLiteral("/print")));
    QSignalSpy finished(tools.get(), &PageTools::pdfSaved);

    // In place before the command, so that it is there to answer when the dialog opens. Only
    // accept or reject is chosen; the printer's settings stay as pdfPrinter made them.
    ModalDriver driver(
        QStringLiteral("printDialog"), [accept](QDialog &dialog) { accept ? dialog.accept() : dialog.reject(); },
        ModalDriver::Times::Once, 30000);
    tools->ExecWB(EngineCommand::Print, ExecOption::PromptUser);
    QVERIFY_ANSWERED(driver);

    if (accept) {
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(pdfAt(pdf).startsWith("%PDF"));
    } else {
        QVERIFY(isEnabled(*tools, EngineCommand::Print)); // no print under way
        // The printer already has this path set, so a file here would mean that the cancelled
        // dialog printed after all.
        QVERIFY(!QFile::exists(pdf));
    }
    QVERIFY(failures->isEmpty());
}

void EngineCommandsTest::printWithoutPrinterRaisesClearError()
{
    // Where a printer is installed the command would have somewhere to print to, and the error
    // under test could not arise.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer");
    makeEngine();
    QVERIFY(load(QStringLiteral("/print")));
    try {
        tools->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser);
        // QFAIL does not raise a VantreelError, so the catch below cannot mistake it for the
        // expected error.
        QFAIL("printing without a printer raised nothing");
    } catch (const VantreelError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("No printer is installed")), qPrintable(error.message()));
    }
    // The error must not leave the tools believing that a print is running, which would block
    // every later one.
    QVERIFY(isEnabled(*tools, EngineCommand::Print));
}

void EngineCommandsTest::failedPrintIsReported()
{
    // The engine cannot open this printer's output, which it finds out only
    // once the print is under way.
    makeEngine(pdfPrinter(folder->filePath(QStringLiteral("missing-folder/page.pdf"))));
    QVERIFY(load(QStringLiteral("/print")));

    // Raises nothing here, unlike printing without a printer. The failure comes later as a
    // commandFailed signal, which is why the test waits on the spy.
    tools->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser);

    QTRY_COMPARE_WITH_TIMEOUT(failures->size(), 1, 30000);
    QCOMPARE(failures->at(0).at(0).toString(),
        QStringLiteral("The page could not be printed: the folder %1 does not exist")
            .arg(folder->filePath(QStringLiteral("missing-folder"))));
    // A failed print has to end like a finished one and free the command again.
    QVERIFY(isEnabled(*tools, EngineCommand::Print));
}

void EngineCommandsTest::pageSetupHoldsForLaterPrints()
{
    const QString pdf = folder->filePath(QStringLiteral("landscape.pdf"));
    makeEngine(pdfPrinter(pdf));
    QVERIFY(load(QStringLiteral("/print")));
    QSignalSpy finished(tools.get(), &PageTools::pdfSaved);

    ModalDriver driver(
        QStringLiteral("pageSetupDialog"),
        [](QDialog &dialog) {
            auto *landscape = dialog.findChild<QRadioButton *>(QStringLiteral("landscape"));
            // Without the button the dialog stays open and unanswered, so the test fails at the
            // driver's check and not on a null pointer.
            if (!landscape)
                return false;
            // A click takes the path a user takes, with the signals that belong to it, and does
            // not just set the state.
            landscape->click();
            dialog.accept();
            return true;
        },
        ModalDriver::Times::Once, 30000);
    tools->ExecWB(EngineCommand::PageSetup, ExecOption::PromptUser);
    QVERIFY_ANSWERED(driver);

    // Prints without asking, so the orientation can only come from what the tools kept after the
    // page setup.
    tools->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

    // The page box in a PDF reads 0 0 width height. An A4 sheet on its side is about 842 by 595
    // points, so landscape shows as a first number greater than the second.
    const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])"));
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot break the
    // conversion and the pattern finds the plain text between them.
    const QRegularExpressionMatch page = mediaBox.match(QString::fromLatin1(pdfAt(pdf)));
    QVERIFY(page.hasMatch());
    QVERIFY2(page.captured(1).toDouble() > page.captured(2).toDouble(), qPrintable(page.captured(0)));
}

void EngineCommandsTest::previewShowsTheEnginesPages()
{
    makeEngine(pdfPrinter(folder->filePath(QStringLiteral("unused.pdf"))));
    QVERIFY(load(QStringLiteral("/print")));

    // Filled from inside the dialog, because the preview widget is reached through the dialog and
    // the count has to be taken while it is open.
    int pages = 0;
    ModalDriver driver(
        QStringLiteral("printPreviewDialog"),
        [&pages](QDialog &dialog) {
            auto *preview = dialog.findChild<QPrintPreviewWidget *>();
            pages = preview ? preview->pageCount() : 0;
            // No pages yet is no answer: the dialog is left open and false is returned. It is
            // rejected only once a page count is known.
            if (pages == 0)
                return false;
            dialog.reject();
            return true;
        },
        ModalDriver::Times::Once, 30000);
    tools->ExecWB(EngineCommand::PrintPreview, ExecOption::DontPromptUser);

    QVERIFY_ANSWERED(driver);
    // The heading and the one paragraph fit on a single sheet.
    QCOMPARE(pages, 1);
    QVERIFY(isEnabled(*tools, EngineCommand::Print));
    QVERIFY(failures->isEmpty());
}

void EngineCommandsTest::pdfHoldsThePagesTextNotPicturesOfIt_data()
{
    QTest::addColumn<bool>("saveAsPdf"); // else printed to a file
    QTest::newRow("printed to a file") << false;
    QTest::newRow("saved as PDF") << true;
}

void EngineCommandsTest::pdfHoldsThePagesTextNotPicturesOfIt()
{
    QFETCH(bool, saveAsPdf);
    const QString pdf = folder->filePath(QStringLiteral("words.pdf"));
    // When saving, the printer points to another file, so words.pdf can come only from savePdf and
    // not from a print by mistake.
    makeEngine(pdfPrinter(saveAsPdf ? folder->filePath(QStringLiteral("unused.pdf")) : pdf));
    QVERIFY(load(QStringLiteral("/print")));
    QSignalSpy saved(tools.get(), &PageTools::pdfSaved);

    if (saveAsPdf) {
        ModalDriver ask(QStringLiteral("savePdfDialog"), [&pdf](QFileDialog &dialog) {
            dialog.selectFile(pdf);
            // QFileDialog declares accept as protected, while in QDialog it is public. The call
            // through the base class compiles, and since accept is virtual it still runs the file
            // dialog's own version.
            static_cast<QDialog &>(dialog).accept();
        });
        tools->savePdf();
        QVERIFY_ANSWERED(ask);
    } else {
        tools->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser);
    }
    // Done either way: the engine's print through pictures leaves a file too.
    QTRY_VERIFY_WITH_TIMEOUT(isEnabled(*tools, EngineCommand::Print) && QFileInfo(pdf).size() > 0, 30000);

    // Printed through pictures, this page was a megabyte of one image and no font.
    const QByteArray written = pdfAt(pdf);
    QVERIFY(written.startsWith("%PDF"));
    // The limit is 102400 bytes: ample for a few words with their fonts, and far below the
    // megabyte that a page drawn as an image takes.
    QVERIFY2(written.size() < 100 * 1024, QByteArray::number(written.size()));
    QVERIFY(written.contains("/Font"));
    QVERIFY(!written.contains("/Subtype /Image"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed to read the text back");
    QProcess read;
    // The dash makes pdftotext write the text to its standard output, so no second file is needed.
    read.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(read.waitForFinished(30000));
    // simplified() turns line breaks and runs of spaces into single spaces. That joins the heading
    // and the paragraph, which stand on separate lines, into the one string looked for below.
    const QString text = QString::fromUtf8(read.readAllStandardOutput()).simplified();
    QVERIFY2(text.contains(QStringLiteral("Printed heading Some words to put on paper.")), qPrintable(text));
    // Polled, since the file can be complete on disk before the signal is delivered. Both ways of
    // making the PDF must report through this signal.
    QTRY_COMPARE(saved.size(), 1);
    QCOMPARE(saved.at(0).at(0).toString(), pdf);
    QVERIFY(failures->isEmpty());
}

void EngineCommandsTest::pdfInAFolderThatCannotBeWrittenIsReported()
{
    QDir readOnly(folder->filePath(QStringLiteral("read-only")));
    // Making the path "." creates the folder that the QDir itself names.
    QVERIFY(readOnly.mkpath(QStringLiteral(".")));
    // Reading and entering stay allowed, and only writing is closed, so the folder is found and
    // the error must be about writing.
    QVERIFY(QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Root writes into any folder that permissions close; sysfs takes no new
    // file from anyone.
    if (QFileInfo(readOnly.path()).isWritable())
        readOnly.setPath(QStringLiteral("/sys"));
    // Built after the possible change to /sys, so the path and the expected message both speak of
    // the folder really used.
    const QString pdf = readOnly.filePath(QStringLiteral("page.pdf"));
    makeEngine(pdfPrinter(folder->filePath(QStringLiteral("unused.pdf"))));
    QVERIFY(load(QStringLiteral("/print")));
    QSignalSpy saved(tools.get(), &PageTools::pdfSaved);

    ModalDriver ask(QStringLiteral("savePdfDialog"), [&pdf](QFileDialog &dialog) {
        dialog.selectFile(pdf);
        static_cast<QDialog &>(dialog).accept();
    });
    tools->savePdf();
    QVERIFY_ANSWERED(ask);

    QTRY_COMPARE_WITH_TIMEOUT(failures->size(), 1, 30000);
    const QString message = failures->at(0).at(0).toString();
    // Ends at the bracket, because the reason that follows in the message depends on the system
    // and on which of the two folders was used.
    const QString expected
        = QStringLiteral("The page could not be saved as a PDF: the folder %1 cannot be written to (")
              .arg(readOnly.path());
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    QVERIFY(saved.isEmpty());
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(isEnabled(*tools, EngineCommand::Print));
    // Gives the folder its write permission back before cleanup removes it. The path is spelled
    // out again because readOnly may point to /sys by now.
    QFile::setPermissions(
        folder->filePath(QStringLiteral("read-only")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void EngineCommandsTest::withoutDocumentNothingOpens()
{
    makeEngine(pdfPrinter(folder->filePath(QStringLiteral("nothing.pdf"))));
    // The starting point of the test: the engine runs but nothing was loaded. The commands must be
    // disabled and must also hold when called regardless.
    QVERIFY(!engine->hasDocument());
    for (const EngineCommand command : {EngineCommand::Properties, EngineCommand::Print, EngineCommand::PrintPreview})
        QVERIFY2(!isEnabled(*tools, command), qPrintable(QString::number(int(command))));

    // Returns quietly with nothing to describe, in contrast to printing below, which raises an
    // error.
    tools->ExecWB(EngineCommand::Properties, ExecOption::PromptUser);
    // Printing says that there is nothing to print.
    QVERIFY_THROWS_EXCEPTION(VantreelError, tools->ExecWB(EngineCommand::Print, ExecOption::DontPromptUser));
    tools->showFindDialog();
    tools->showPageSource();
    QTest::qWait(500); // any answer from the page would have come by now

    for (const char *name : {"pagePropertiesDialog", "findDialog", "pageSourceWindow"})
        QVERIFY2(!topLevel(QLatin1String(name)), name);
    QVERIFY(!QFile::exists(folder->filePath(QStringLiteral("nothing.pdf"))));

    // The same tools, unchanged, must offer the command once there is a document; otherwise the
    // checks above would also pass for a command that is never enabled.
    QVERIFY(load(QStringLiteral("/properties")));
    QVERIFY(isEnabled(*tools, EngineCommand::Properties));
}

void EngineCommandsTest::propertiesDialogDescribesThePage()
{
    makeEngine();
    QVERIFY(load(QStringLiteral("/properties")));

    tools->ExecWB(EngineCommand::Properties, ExecOption::PromptUser);
    // The dialog need not be there when the command returns, so the test waits for it. It is not
    // modal, so no driver is needed and the test can read it directly.
    QTRY_VERIFY_WITH_TIMEOUT(topLevel(QStringLiteral("pagePropertiesDialog")), 10000);
    QWidget *dialog = topLevel(QStringLiteral("pagePropertiesDialog"));
    QVERIFY(!dialog->isModal());
    // A field that is missing gives a text with its name, so the comparison fails and says which
    // one, where a null pointer would crash the test.
    const auto value = [dialog](const char *name) {
        auto *field = dialog->findChild<QLineEdit *>(QLatin1String(name));
        return field ? field->text() : QStringLiteral("(no field %1)").arg(QLatin1String(name));
    };

    QCOMPARE(value("title"), QStringLiteral("Properties fixture"));
    QCOMPARE(value("address"), server->url(QStringLiteral("/properties")).toString());
    QCOMPARE(value("protocol"), QStringLiteral("HyperText Transfer Protocol"));
    QCOMPARE(value("type"), QStringLiteral("text/html"));
    // Formatted with the default locale, because the grouping of digits differs from one machine
    // to another.
    QCOMPARE(value("size"), QStringLiteral("%1 bytes").arg(QLocale().toString(PropertiesPage.size())));
    QCOMPARE(value("connection"), QStringLiteral("Not encrypted"));
    // The anchor that has only a name is not counted.
    QCOMPARE(value("links"), QStringLiteral("3"));
    QCOMPARE(value("images"), QStringLiteral("2"));
    // The time itself depends on the run, so only the presence of one is checked.
    QVERIFY(value("lastModified") != QStringLiteral("Not known"));
    QVERIFY(failures->isEmpty());
}

void EngineCommandsTest::findDialogSearchesThePage()
{
    server->page(QStringLiteral("/find"), "<html><body><p>One fox, two fox, three fox.</p></body></html>");
    makeEngine();
    QVERIFY(load(QStringLiteral("/find")));
    QSignalSpy results(engine->page(), &QWebEnginePage::findTextFinished);

    tools->showFindDialog();
    // Looked up without waiting: the dialog must be open as soon as showFindDialog returns.
    QWidget *dialog = topLevel(QStringLiteral("findDialog"));
    QVERIFY(dialog);
    QVERIFY(!qobject_cast<QDialog *>(dialog)->isModal());
    auto *findWhat = dialog->findChild<QLineEdit *>(QStringLiteral("findWhat"));
    auto *matchCase = dialog->findChild<QCheckBox *>(QStringLiteral("matchCase"));
    auto *up = dialog->findChild<QRadioButton *>(QStringLiteral("up"));
    auto *down = dialog->findChild<QRadioButton *>(QStringLiteral("down"));
    auto *findNext = dialog->findChild<QPushButton *>(QStringLiteral("findNext"));
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("status"));
    QVERIFY(findWhat && matchCase && up && down && findNext && status);
    QVERIFY(down->isChecked());
    // As the default button it is also what the Enter key presses.
    QVERIFY(findNext->isDefault());

    // Clicks Find Next and waits for a result newer than those already there, so an old one is
    // never returned. After ten seconds without one it gives a default result with counts of 0;
    // the status text checked after each expected 0 tells a real answer from silence.
    const auto next = [&] {
        const qsizetype before = results.size();
        findNext->click();
        return WaitUntil([&] { return results.size() > before; }, 10000)
            ? results.last().at(0).value<QWebEngineFindTextResult>()
            : QWebEngineFindTextResult();
    };

    findWhat->setText(QStringLiteral("fox"));
    QCOMPARE(next().activeMatch(), 1);
    QCOMPARE(next().activeMatch(), 2);
    QCOMPARE(next().numberOfMatches(), 3);
    // The third search above moved the active match from 2 to 3, though only the count was checked
    // there. Going up from 3 therefore lands on 2.
    up->setChecked(true);
    QCOMPARE(next().activeMatch(), 2);
    QTRY_COMPARE(status->text(), QString());

    // The page has the word only in small letters, so with matching of case on, three matches
    // become none.
    findWhat->setText(QStringLiteral("FOX"));
    matchCase->setChecked(true);
    QCOMPARE(next().numberOfMatches(), 0);
    QTRY_COMPARE(status->text(), QStringLiteral("Cannot find \"FOX\""));

    findWhat->setText(QStringLiteral("wolf"));
    QVERIFY(status->text().isEmpty()); // a new text clears the old answer
    QCOMPARE(next().numberOfMatches(), 0);
    QTRY_COMPARE(status->text(), QStringLiteral("Cannot find \"wolf\""));

    // The same dialog comes back, remembering the text.
    dialog->close();
    tools->showFindDialog();
    // The pointers are compared: closing must hide the dialog and not destroy it. This also keeps
    // findWhat valid for the next check.
    QCOMPARE(topLevel(QStringLiteral("findDialog")), dialog);
    QCOMPARE(findWhat->text(), QStringLiteral("wolf"));
}

void EngineCommandsTest::pageSourceWindowShowsTheSource()
{
    // The marker is an HTML comment, which the page never displays, so finding it proves that the
    // window holds the markup and not the visible text.
    server->page(QStringLiteral("/source"),
        "<html><head><title>Source</title></head><body><!-- source-marker-4711 --><p>text</p></body></html>");
    makeEngine();
    QVERIFY(load(QStringLiteral("/source")));

    tools->showPageSource();
    QTRY_VERIFY_WITH_TIMEOUT(topLevel(QStringLiteral("pageSourceWindow")), 10000);
    QWidget *window = topLevel(QStringLiteral("pageSourceWindow"));
    QVERIFY(window->isWindow());
    QCOMPARE(
        window->windowTitle(), QStringLiteral("Source of %1").arg(server->url(QStringLiteral("/source")).toString()));
    auto *text = window->findChild<QPlainTextEdit *>();
    QVERIFY(text);
    QVERIFY(text->isReadOnly());
    // The first test asks what the font requests, the second what the system really chose for it;
    // either one may report the fixed width.
    QVERIFY(text->font().fixedPitch() || QFontInfo(text->font()).fixedPitch());
    QVERIFY2(
        text->toPlainText().contains(QStringLiteral("<!-- source-marker-4711 -->")), qPrintable(text->toPlainText()));
}

void EngineCommandsTest::editCommandsUseTheClipboard()
{
    server->page(QStringLiteral("/edit"), "<html><body><p>Words to copy</p><input id='box'></body></html>");
    makeEngine();
    QVERIFY(load(QStringLiteral("/edit")));
    // The edit commands act on what has the focus, so the view gets it first.
    engine->view()->activateWindow();
    engine->view()->setFocus();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Emptied so that text left from earlier cannot pass for the copied words.
    clipboard->clear();

    tools->ExecWB(EngineCommand::SelectAll, ExecOption::PromptUser);
    tools->ExecWB(EngineCommand::Copy, ExecOption::PromptUser);
    // Polled because the page carries out the commands on its own time, after the calls have
    // returned.
    QTRY_VERIFY_WITH_TIMEOUT(clipboard->text().contains(QStringLiteral("Words to copy")), 10000);

    evaluate(QStringLiteral("document.getElementById('box').focus()"));
    // Replaces the words copied above, so this text can reach the box only through the paste.
    clipboard->setText(QStringLiteral("pasted text"));
    tools->ExecWB(EngineCommand::Paste, ExecOption::PromptUser);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.getElementById('box').value")).toString(),
        QStringLiteral("pasted text"), 10000);

    // With the whole text selected, Delete must leave the box empty.
    evaluate(QStringLiteral("document.getElementById('box').select()"));
    tools->ExecWB(EngineCommand::Delete, ExecOption::PromptUser);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(QStringLiteral("document.getElementById('box').value")).toString(), QString(), 10000);

    // With the caret inside the text, Delete takes the character after it, as
    // the Delete key does; Backspace would take the one before.
    evaluate(QStringLiteral("const box = document.getElementById('box'); box.value = 'abcdef';"
                            " box.focus(); box.setSelectionRange(2, 2);"));
    // The caret stands at 2, between b and c. Taking c leaves abdef; Backspace would have left
    // acdef.
    tools->ExecWB(EngineCommand::Delete, ExecOption::PromptUser);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(QStringLiteral("document.getElementById('box').value")).toString(), QStringLiteral("abdef"), 10000);
}

void EngineCommandsTest::zoomSetsTheBodyZoom()
{
    makeEngine();
    QVERIFY(load(QStringLiteral("/print")));
    // The outer optional says whether the callback has run, the inner one is its error text. An
    // empty inner value is therefore a success and not a missing answer.
    std::optional<std::optional<QString>> answer;
    // Assigning an error that is empty still fills the outer optional, which is what ends the wait
    // below.
    engine->setZoom(QStringLiteral("2"), [&answer](std::optional<QString> error) { answer = error; });
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, std::nullopt);
    QCOMPARE(evaluate(QStringLiteral("document.body.style.zoom")).toString(), QStringLiteral("2"));
}

void EngineCommandsTest::zoomTextIsDataNotScript_data()
{
    // Set between single quotes, the first row would read '1'; document.title='x'; '' and so
    // change the title. The other rows do the same through an expression or a template.
    QTest::addColumn<QString>("zoomText");
    // Each would run as script if pasted between quotes of its kind.
    QTest::newRow("statements, single quotes") << QStringLiteral("1'; document.title='x'; '");
    QTest::newRow("expression, single quotes") << QStringLiteral("1' + (document.title = 'x') + '");
    QTest::newRow("expression, double quotes") << QStringLiteral("1\" + (document.title = \"x\") + \"");
    QTest::newRow("template") << QStringLiteral("${document.title = 'x'}");
}

void EngineCommandsTest::zoomTextIsDataNotScript()
{
    QFETCH(QString, zoomText);
    makeEngine();
    QVERIFY(load(QStringLiteral("/print")));
    bool answered = false;
    // The answer's content is ignored, since the text may be refused or not. What counts is that
    // the title, which every row tries to set to x, is unchanged afterwards.
    engine->setZoom(zoomText, [&answered](std::optional<QString>) { answered = true; });
    QTRY_VERIFY(answered);
    QCOMPARE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("Printed page"));
}

void EngineCommandsTest::zoomWithoutBodyReportsError()
{
    // Served as an SVG image the page is a document of its own with no HTML body, so there is
    // nothing to set the zoom on.
    server->page(QStringLiteral("/picture.svg"),
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'><rect width='10' height='10'/></svg>",
        "image/svg+xml");
    makeEngine();
    QVERIFY(load(QStringLiteral("/picture.svg")));
    std::optional<std::optional<QString>> answer;
    engine->setZoom(QStringLiteral("2"), [&answer](std::optional<QString> error) { answer = error; });
    QTRY_VERIFY(answer.has_value());
    // The callback must bring an error here, not only run. Its wording is left open, but it may
    // not be empty.
    QVERIFY(answer->has_value());
    QVERIFY(!answer->value().isEmpty());
}

void EngineCommandsTest::linksComeInDocumentOrder()
{
    server->page(QStringLiteral("/links"),
        "<html><body><a href='/first'>first</a><a name='no-target'>not a link</a>"
        "<img src='/none.png' usemap='#map' alt=''>"
        "<map name='map'><area href='/area' shape='rect' coords='0,0,5,5' alt=''></map>"
        "<svg width='9' height='9'><a href='/svg'><rect width='9' height='9'/></a></svg>"
        "<a href='http://example.com/last'>last</a></body></html>");
    makeEngine();
    QVERIFY(load(QStringLiteral("/links")));
    Listing listing;
    engine->collectLinks(into(listing));
    QTRY_VERIFY(listing.ended);
    // One entry with the value 3: so few links come in a single part. The anchor without an
    // address and the SVG link are left out, and the area in the map takes its place between the
    // two others.
    QCOMPARE(listing.totals, QList<qsizetype>{3});
    const QStringList expected{server->url(QStringLiteral("/first")).toString(),
        server->url(QStringLiteral("/area")).toString(), QStringLiteral("http://example.com/last")};
    QCOMPARE(listing.targets, expected);
}

void EngineCommandsTest::linksAreTheAddressesThePageResolves_data()
{
    // Links come back as the page itself reads them (link.href): absolute,
    // in document order. "%1" stands for the server's address.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    // The base address decides, not the page's own: '../up.html#part' goes from /docs/sub/ up to
    // /docs/, and the empty link gives /docs/sub/ where the page is /docs/sub/links. The area
    // comes fifth because it stands fifth in the markup. Host names are put in small letters,
    // while the path keeps its capital Y.
    QTest::newRow("relative, under a base address")
        << QByteArray("<head><base href='/docs/sub/'></head><body><a href='page.html'>1</a>"
                      "<a href='../up.html#part'>2</a><a href='?q=1'>3</a><a href='//example.com/p'>4</a>"
                      "<img src='/none.png' usemap='#m' alt=''>"
                      "<map name='m'><area href='a b.html' shape='rect' coords='0,0,5,5' alt=''></map>"
                      "<a href='HTTP://Example.COM/Y'>5</a><a href=''>6</a></body>")
        << QStringList{QStringLiteral("%1/docs/sub/page.html"), QStringLiteral("%1/docs/up.html#part"),
               QStringLiteral("%1/docs/sub/?q=1"), QStringLiteral("http://example.com/p"),
               QStringLiteral("%1/docs/sub/a%20b.html"), QStringLiteral("http://example.com/Y"),
               QStringLiteral("%1/docs/sub/")};
    // Neighbours sharing their start, a target that is the start of the one
    // before, the same target twice, a rest that begins with digits.
    QTest::newRow("targets sharing their start")
        << QByteArray("<body><a href='http://example.com/abc/def'>1</a><a href='http://example.com/abc/de'>2</a>"
                      "<a href='http://example.com/abc/de'>3</a><a href='http://example.com/abd'>4</a>"
                      "<a href='http://example.com/12 3'>5</a><a href='http://example.com/12 3/4'>6</a>"
                      "<a href='https://example.org/'>7</a></body>")
        << QStringList{QStringLiteral("http://example.com/abc/def"), QStringLiteral("http://example.com/abc/de"),
               QStringLiteral("http://example.com/abc/de"), QStringLiteral("http://example.com/abd"),
               QStringLiteral("http://example.com/12%203"), QStringLiteral("http://example.com/12%203/4"),
               QStringLiteral("https://example.org/")};
    // Written outside ASCII or across lines in the markup.
    QTest::newRow("escaped and joined") << QByteArray(
        "<body><a href='http://example.com/#\xF0\x9F\x98\x80'>1</a>"
        "<a href='http://example.com/\xC3\xA4 \xC3\xB6'>2</a><a href='x:a&#10;b'>3</a></body>")
                                        << QStringList{QStringLiteral("http://example.com/#%F0%9F%98%80"),
                                               QStringLiteral("http://example.com/%C3%A4%20%C3%B6"),
                                               QStringLiteral("x:ab")};
}

void EngineCommandsTest::linksAreTheAddressesThePageResolves()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    // The character set is declared because one row holds raw UTF-8 bytes, which must not be read
    // in another encoding.
    server->page(QStringLiteral("/docs/sub/links"), "<!doctype html><html><meta charset='utf-8'>" + body + "</html>");
    makeEngine();
    QVERIFY(load(QStringLiteral("/docs/sub/links")));
    Listing listing;
    engine->collectLinks(into(listing));
    QTRY_VERIFY(listing.ended);
    const QStringList *links = &listing.targets;

    // Compared twice: with the page's own reading, and with the written list below, which would
    // also show if both readings were wrong in the same way.
    const QStringList asThePageReadsThem
        = evaluate(QStringLiteral("Array.from(document.links, link => link.href)")).toStringList();
    // Two empty lists would compare as equal and prove nothing.
    QVERIFY(!asThePageReadsThem.isEmpty());
    QCOMPARE(*links, asThePageReadsThem);
    // The last slash is cut off, since the expected addresses bring their own after "%1".
    const QString origin = server->url(QStringLiteral("/")).toString().chopped(1);
    for (QString &target : expected)
        target.replace(QStringLiteral("%1"), origin);
    QCOMPARE(*links, expected);
}

void EngineCommandsTest::linksComeInParts_data()
{
    QTest::addColumn<bool>("linksRemovedMeanwhile");
    QTest::newRow("a page left as it is") << false;
    // The list is of the links the page had when asked.
    QTest::newRow("links removed after the first part") << true;
}

void EngineCommandsTest::linksComeInParts()
{
    QFETCH(bool, linksRemovedMeanwhile);
    // Large enough that the listing takes several parts, which the check of listing.parts below
    // confirms.
    const int count = 23456;
    server->page(QStringLiteral("/many"), manyLinks(count));
    makeEngine();
    QVERIFY(load(QStringLiteral("/many")));
    // Read before the listing starts, because one of the rows empties the page while the listing
    // is running.
    const QStringList asThePageReadsThem
        = evaluate(QStringLiteral("Array.from(document.links, link => link.href)")).toStringList();
    QCOMPARE(asThePageReadsThem.size(), count);

    Listing listing;
    // The wrapper looks at listing.parts before handing the part on, so the count is still 0 for
    // the first part and the removal is started exactly once. The parts still to come must then be
    // from the list taken at the beginning.
    engine->collectLinks([&listing, whole = into(listing), linksRemovedMeanwhile, this](LinkPart part) {
        if (linksRemovedMeanwhile && listing.parts == 0)
            engine->page()->runJavaScript(QStringLiteral("document.body.replaceChildren()"));
        whole(std::move(part));
    });
    QTRY_VERIFY_WITH_TIMEOUT(listing.ended, 30000);
    QVERIFY(!listing.partAfterEnd);
    QVERIFY2(listing.parts > 2, qPrintable(QString::number(listing.parts)));
    // Round brackets make a list of as many copies as there were parts, each with the value count.
    // Braces would make a list of just these two numbers.
    QCOMPARE(listing.totals, QList<qsizetype>(listing.parts, count));
    QCOMPARE(listing.targets.size(), count);
    QCOMPARE(listing.targets, asThePageReadsThem);
    // Confirms that the links were really removed; otherwise this row would test the same as the
    // other.
    if (linksRemovedMeanwhile)
        QCOMPARE(evaluate(QStringLiteral("document.links.length")).toInt(), 0);
}

void EngineCommandsTest::newerListingEndsTheOlder()
{
    server->page(QStringLiteral("/many"), manyLinks(5000));
    makeEngine();
    QVERIFY(load(QStringLiteral("/many")));
    Listing older;
    Listing newer;
    // Both requests are made with no event loop between them, so the older one cannot finish
    // before the newer one arrives.
    engine->collectLinks(into(older));
    engine->collectLinks(into(newer));
    // The older listing must end as well: a caller waiting for its last part would otherwise wait
    // for ever.
    QTRY_VERIFY(older.ended && newer.ended);
    // The older listing ends, short, with the part it had.
    QVERIFY(!older.partAfterEnd && !newer.partAfterEnd);
    QVERIFY2(older.targets.size() < 5000, qPrintable(QString::number(older.targets.size())));
    QCOMPARE(newer.targets.size(), 5000);
    QCOMPARE(newer.targets.first(), server->url(QStringLiteral("/l/0")).toString());
    QCOMPARE(newer.targets.last(), server->url(QStringLiteral("/l/4999")).toString());
}

void EngineCommandsTest::pageGoingAwayAnswersNothing_data()
{
    QTest::addColumn<bool>("windowGoesFirst");
    QTest::newRow("engine destroyed") << false;
    QTest::newRow("window with the view destroyed") << true;
}

void EngineCommandsTest::pageGoingAwayAnswersNothing()
{
    // A page being destroyed answers its pending requests with empty results;
    // taken for answers they would raise errors (and error boxes) while the
    // program closes.
    QFETCH(bool, windowGoesFirst);
    makeEngine();
    auto window = std::make_unique<QWidget>();
    // The view becomes a child of this window, so destroying the window destroys the view with it
    // while the engine object lives on.
    engine->view()->setParent(window.get());
    window->show();
    QVERIFY(load(QStringLiteral("/properties")));

    // Each callback that runs leaves its name here, so a failure shows which request was answered.
    // The two commands sent through the tools have no callback; for them a window or a reported
    // failure would give them away.
    QStringList answered;
    engine->setZoom(QStringLiteral("2"), [&answered](std::optional<QString>) { answered << QStringLiteral("zoom"); });
    engine->collectLinks([&answered](LinkPart) { answered << QStringLiteral("links"); });
    engine->pageSource([&answered](QString) { answered << QStringLiteral("source"); });
    engine->findText(QStringLiteral("one"), false, false, [&answered](bool) { answered << QStringLiteral("find"); });
    tools->ExecWB(EngineCommand::Properties, ExecOption::PromptUser);
    tools->showPageSource();

    if (windowGoesFirst) {
        // Happens before the event loop runs again, so the requests above are still waiting.
        window.reset();
    } else {
        failures.reset();
        fixture->engine.reset();
        // The object is gone, so the pointer is cleared and cannot be followed by anything that
        // runs later.
        engine = nullptr;
    }
    QTest::qWait(300); // anything queued would have run by now
    QCOMPARE(answered, QStringList());
    // Empty in the row that destroys the engine, where the spy was dropped beforehand; only the
    // other row can check it.
    if (failures)
        QCOMPARE(failures->size(), 0);
    QVERIFY(!topLevel(QStringLiteral("pagePropertiesDialog")));
    QVERIFY(!topLevel(QStringLiteral("pageSourceWindow")));
}

// The test class with its Q_OBJECT is defined in this source file and not in a header, so the
// generated moc code has to be included after it.
VANTREEL_TEST_MAIN(EngineCommandsTest)
#include "test_engine_commands.moc"
