#include "pagetools/PagePrinter.h"

#include "common/VantreelError.h"
#include "engine/HtmlEngine.h"
#include "pagetools/PdfFile.h"

#include <QEventLoop>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

namespace Text {
const auto NoPrinter = QStringLiteral("No printer is installed, so the page cannot be printed");
const auto StillPrinting = QStringLiteral("The page is still being printed; try again when it has finished");
const auto PrintFailed = QStringLiteral("The page could not be printed");
const auto SaveFailed = QStringLiteral("The page could not be saved as a PDF");
const auto NoPage = QStringLiteral("There is no page to print");
const auto NoPageToSave = QStringLiteral("There is no page to save");
} // namespace Text

// The engine rasterises each page at the printer's resolution: the screen's is
// too coarse for paper, a printer's full resolution needlessly heavy.
constexpr int PrintResolution = 300;

bool hasDestination(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return printer.isValid() && !printer.printerName().isEmpty();
    // Without a printer, Qt falls back to PDF output; it goes somewhere only
    // once a file has been chosen for it.
    return !printer.outputFileName().isEmpty();
}

// "Print to File (PDF)" in the print dialog, or a printer set to a file.
bool writesFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

} // namespace

PagePrinter::PagePrinter(HtmlEngine &engine, QWidget *window, std::unique_ptr<QPrinter> printer, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_window(window)
    , m_printer(std::move(printer))
{ }

PagePrinter::~PagePrinter() = default;

void PagePrinter::printWithDialog()
{
    ensureIdle();
    ensureDocument();
    const QScopedValueRollback open(m_dialogOpen, true);
    QPrintDialog dialog(&printer(), m_window);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (dialog.exec() == QDialog::Accepted)
        print(&printer());
}

void PagePrinter::printNow()
{
    ensureIdle();
    ensureDocument();
    if (!hasDestination(printer()))
        throw VantreelError(Text::NoPrinter);
    print(&printer());
}

void PagePrinter::preview()
{
    ensureIdle();
    ensureDocument();
    const QScopedValueRollback open(m_dialogOpen, true);
    QPrintPreviewDialog dialog(&printer(), m_window);
    dialog.setObjectName(QStringLiteral("printPreviewDialog"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &PagePrinter::printAndWait);
    dialog.exec();
}

void PagePrinter::savePdf(const QString &path)
{
    ensureCanSave();
    writePdf(path, printer().pageLayout(), {}, Text::SaveFailed);
}

void PagePrinter::pageSetup()
{
    ensureIdle();
    const QScopedValueRollback open(m_dialogOpen, true);
    QPageSetupDialog dialog(&printer(), m_window);
    dialog.setObjectName(QStringLiteral("pageSetupDialog"));
    dialog.exec();
}

QPrinter &PagePrinter::printer()
{
    // Made on first use: finding the default printer asks the print system,
    // which a run that never prints need not wait for.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>();
        m_printer->setResolution(PrintResolution);
    }
    return *m_printer;
}

void PagePrinter::ensureIdle() const
{
    // The engine paints into the printer from a thread of its own until the
    // print has finished, so the printer must not change meanwhile.
    if (m_printing)
        throw VantreelError(Text::StillPrinting);
}

void PagePrinter::ensureCanSave() const
{
    ensureIdle();
    if (!m_engine.hasDocument())
        throw VantreelError(Text::NoPageToSave);
}

void PagePrinter::ensureDocument() const
{
    if (!m_engine.hasDocument())
        throw VantreelError(Text::NoPage);
}

void PagePrinter::print(QPrinter *printer)
{
    // The engine prints into a printer through pictures of the pages, which
    // on paper is what a printer wants; a file would be megabytes of images
    // without a word of text in them.
    if (writesFile(*printer))
        writePdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges(), Text::PrintFailed);
    else
        printOnPaper(printer);
}

void PagePrinter::printOnPaper(QPrinter *printer, std::function<void(bool ok)> done)
{
    m_printing = true;
    m_engine.print(printer, [self = QPointer(this), done = std::move(done)](bool ok) {
        if (self)
            self->finished(ok);
        if (done)
            done(ok);
    });
}

void PagePrinter::writePdf(
    const QString &path, const QPageLayout &layout, const QPageRanges &pages, const QString &failure)
{
    m_printing = true;
    m_engine.printToPdf(layout, pages, [self = QPointer(this), path, failure](const QByteArray &pdf) {
        if (!self)
            return;
        self->m_printing = false;
        std::optional<QString> error;
        if (pdf.isEmpty())
            error = failure;
        else if (path.isEmpty())
            error = failure + QStringLiteral(": no file was chosen");
        else if (const auto why = PdfFile::write(path, pdf))
            error = failure + QStringLiteral(": ") + *why;
        // Not from inside the engine's callback: the window may answer with
        // a modal error box.
        QTimer::singleShot(0, self.data(), [self, path, error] {
            if (error)
                emit self->failed(*error);
            else
                emit self->saved(path);
        });
    });
}

void PagePrinter::printAndWait(QPrinter *printer)
{
    // The preview wants its pages painted before paintRequested returns, as
    // in Qt's own printme example; this is a dialog's request, not an engine
    // callback, so waiting here is safe.
    QEventLoop wait;
    printOnPaper(printer, [&wait](bool) { wait.quit(); });
    if (m_printing)
        wait.exec();
}

void PagePrinter::finished(bool success)
{
    m_printing = false;
    if (!success)
        QTimer::singleShot(0, this, [this] { emit failed(Text::PrintFailed); });
}
