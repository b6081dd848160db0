#include "pagetools/PagePrinter.h"

#include "common/VantreelError.h"

#include <QEventLoop>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineView>

namespace {

namespace Text {
const auto NoPrinter = QStringLiteral("No printer is installed, so the page cannot be printed");
const auto StillPrinting = QStringLiteral("The page is still being printed; try again when it has finished");
const auto PrintFailed = QStringLiteral("The page could not be printed");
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

} // namespace

PagePrinter::PagePrinter(QWebEngineView *view, std::unique_ptr<QPrinter> printer, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_printer(std::move(printer))
{
    connect(m_view, &QWebEngineView::printFinished, this, &PagePrinter::finished);
}

PagePrinter::~PagePrinter() = default;

void PagePrinter::printWithDialog()
{
    ensureIdle();
    QPrintDialog dialog(&printer(), m_view);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (dialog.exec() == QDialog::Accepted)
        print(&printer());
}

void PagePrinter::printNow()
{
    ensureIdle();
    if (!hasDestination(printer()))
        throw VantreelError(Text::NoPrinter);
    print(&printer());
}

void PagePrinter::preview()
{
    ensureIdle();
    QPrintPreviewDialog dialog(&printer(), m_view);
    dialog.setObjectName(QStringLiteral("printPreviewDialog"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &PagePrinter::printAndWait);
    dialog.exec();
}

void PagePrinter::pageSetup()
{
    ensureIdle();
    QPageSetupDialog dialog(&printer(), m_view);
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

void PagePrinter::print(QPrinter *printer)
{
    if (!m_view)
        return;
    if (const QString title = m_view->title(); !title.isEmpty())
        printer->setDocName(title);
    m_printing = true;
    m_view->print(printer);
}

void PagePrinter::printAndWait(QPrinter *printer)
{
    // The preview wants its pages painted before paintRequested returns, as
    // in Qt's own browser example; this is a dialog's request, not an engine
    // callback, so waiting here is safe.
    if (!m_view)
        return;
    QEventLoop wait;
    connect(m_view, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
    connect(m_view, &QObject::destroyed, &wait, &QEventLoop::quit);
    print(printer);
    wait.exec();
}

void PagePrinter::finished(bool success)
{
    m_printing = false;
    if (!success)
        QTimer::singleShot(0, this, [this] { emit failed(Text::PrintFailed); });
}
