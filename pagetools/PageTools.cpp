#include "pagetools/PageTools.h"

#include "common/VantreelError.h"
#include "downloads/DownloadFileName.h"
#include "downloads/DownloadFolder.h"
#include "engine/HtmlEngine.h"
#include "pagetools/FindDialog.h"
#include "pagetools/PagePrinter.h"
#include "pagetools/PagePropertiesDialog.h"
#include "pagetools/PageSourceWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>
#include <QUrl>

namespace {

namespace Text {
const auto PropertiesUnreadable = QStringLiteral("The page did not tell its properties");
const auto SavePdf = QStringLiteral("Save as PDF");
const auto PdfFiles = QStringLiteral("PDF documents (*.pdf)");
const auto Untitled = QStringLiteral("page");
} // namespace Text

// The page's title as a file name: one name in one folder, nothing hidden or
// misleading (the downloads' rule); a "/" in a title is part of its words.
QString pdfFileName(const QString &title, const QUrl &address)
{
    QString name = title.simplified();
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    if (name.isEmpty())
        name = address.host();
    if (name.isEmpty())
        name = Text::Untitled;
    return DownloadFileName::cleaned(name + QStringLiteral(".pdf"));
}

void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

PageTools::PageTools(HtmlEngine &engine, QWidget *window, std::unique_ptr<QPrinter> printer)
    : QObject(window)
    , m_engine(engine)
    , m_window(window)
    , m_printer(new PagePrinter(engine, window, std::move(printer), this))
{
    connect(m_printer, &PagePrinter::failed, this, &PageTools::commandFailed);
    connect(m_printer, &PagePrinter::saved, this, &PageTools::pdfSaved);
    m_clock.start();
}

PageTools::PageTools(HtmlEngine &engine, QWidget *window)
    : PageTools(engine, window, nullptr)
{ }

PageTools::~PageTools()
{
    // The dialogs go with the tools, also where no window holds them.
    delete m_findDialog.data();
    delete m_propertiesDialog.data();
    for (const QPointer<QWidget> &window : std::as_const(m_sourceWindows))
        delete window.data();
}

void PageTools::ExecWB(EngineCommand command, ExecOption option)
{
    switch (command) {
    case EngineCommand::Print:
        if (option == ExecOption::DontPromptUser)
            m_printer->printNow();
        else
            m_printer->printWithDialog();
        return;
    case EngineCommand::PrintPreview: m_printer->preview(); return;
    case EngineCommand::PageSetup: m_printer->pageSetup(); return;
    case EngineCommand::Properties:
        if (m_engine.hasDocument())
            showProperties();
        return;
    default: edit(command, option); return;
    }
}

void PageTools::printForPage()
{
    if (m_printer->isBusy() || !m_engine.hasDocument() || !m_scriptPrints.allow(m_clock.elapsed()))
        return;
    m_printer->printWithDialog();
}

void PageTools::savePdf()
{
    // Refused before the question, not after it.
    m_printer->ensureCanSave();
    QFileDialog dialog(m_window, Text::SavePdf);
    dialog.setObjectName(QStringLiteral("savePdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Text::PdfFiles);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(DownloadFolder());
    dialog.selectFile(pdfFileName(m_engine.title(), m_engine.url()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_printer->savePdf(dialog.selectedFiles().constFirst());
}

QLineEdit *PageTools::focusedTextField() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !m_window || !m_window->isAncestorOf(focus))
        return nullptr;
    // An editable drop-down keeps the focus itself and hands keys to its field.
    if (auto *box = qobject_cast<QComboBox *>(focus))
        return box->lineEdit();
    return qobject_cast<QLineEdit *>(focus);
}

void PageTools::edit(EngineCommand command, ExecOption option)
{
    // A text field of the window with the focus edits its own text; the page
    // gets the command otherwise.
    QLineEdit *field = focusedTextField();
    if (!field) {
        try {
            m_engine.ExecWB(command, option);
        } catch (const std::exception &) {
            // An edit command the page refuses leaves it as it is, silently.
        }
        return;
    }
    switch (command) {
    case EngineCommand::Cut: field->cut(); break;
    case EngineCommand::Copy: field->copy(); break;
    case EngineCommand::Paste: field->paste(); break;
    case EngineCommand::Delete: field->del(); break;
    case EngineCommand::SelectAll: field->selectAll(); break;
    case EngineCommand::Undo: field->undo(); break;
    case EngineCommand::Redo: field->redo(); break;
    default: break;
    }
}

int PageTools::QueryStatusWB(EngineCommand command)
{
    if (command == EngineCommand::PageSetup)
        return CommandStatus::Supported | (m_printer->isPrinting() ? 0 : CommandStatus::Enabled);
    const int status = m_engine.QueryStatusWB(command);
    // One print at a time: the engine paints into one printer.
    if ((command == EngineCommand::Print || command == EngineCommand::PrintPreview) && m_printer->isPrinting())
        return status & ~CommandStatus::Enabled;
    return status;
}

void PageTools::showFindDialog()
{
    if (!m_engine.hasDocument())
        return;
    if (!m_findDialog) {
        // Kept, hidden, between uses so that it remembers what was looked for.
        m_findDialog = new FindDialog(m_window);
        connect(m_findDialog, &FindDialog::findNext, this,
            [this](const QString &text, bool matchCase, bool backward) {
                // The engine answers a search it dropped for a newer one as
                // "no matches"; only the latest answer speaks for the page.
                const int request = ++m_findRequests;
                m_engine.findText(text, matchCase, backward, [this, request, text](bool found) {
                    if (request == m_findRequests && m_findDialog)
                        m_findDialog->showResult(text, found);
                });
            });
        // Closing the dialog takes the highlight off the page.
        connect(m_findDialog, &QDialog::finished, this, [this] { m_engine.stopFinding(); });
    }
    bringForward(m_findDialog);
    m_findDialog->focusText();
}

void PageTools::showPageSource()
{
    // The source is the document as it stands (the engine's own serialisation),
    // not the bytes the server sent: it needs no second request, so it also
    // shows pages that cannot be fetched again (answers to forms, pages since
    // changed on the server) and pages changed by their scripts as they are.
    if (!m_engine.hasDocument())
        return;
    m_engine.pageSource([self = QPointer(this), address = m_engine.url()](const QString &html) {
        if (!self)
            return;
        auto *source = new PageSourceWindow(address, html, self->m_window);
        self->m_sourceWindows.removeAll(nullptr);
        self->m_sourceWindows.append(source);
        bringForward(source);
    });
}

void PageTools::showProperties()
{
    m_engine.pageProperties([self = QPointer(this)](const std::optional<PageProperties> &properties) {
        if (!self)
            return;
        if (!properties) {
            // Not from inside the engine's callback: the window answers with
            // a modal error box.
            QTimer::singleShot(0, self, [self] { emit self->commandFailed(Text::PropertiesUnreadable); });
            return;
        }
        if (!self->m_propertiesDialog)
            self->m_propertiesDialog = new PagePropertiesDialog(self->m_window);
        self->m_propertiesDialog->setProperties(*properties);
        bringForward(self->m_propertiesDialog);
    });
}
