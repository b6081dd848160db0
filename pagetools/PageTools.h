#pragma once

#include "engine/EngineCommand.h"
#include "pagetools/ScriptPrintLimit.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class FindDialog;
class HtmlEngine;
class PagePrinter;
class PagePropertiesDialog;
class QLineEdit;
class QPrinter;
class QWidget;

// The engine commands as the window's menus give them: the edit commands go
// to the text field being edited or to the page, while printing, page setup, properties, find and
// page source open their dialogs over the window. The dialogs belong to the
// window; the find and properties dialogs are kept between uses.
class PageTools final : public QObject {
    Q_OBJECT

public:
    // Prints on printer until the person picks another; without one, on the
    // default printer. Tests pass a printer that writes a PDF file.
    PageTools(HtmlEngine &engine, QWidget *window, std::unique_ptr<QPrinter> printer);
    PageTools(HtmlEngine &engine, QWidget *window);
    ~PageTools() override;

    // Print, PromptUser      the print dialog, then prints; cancelling does nothing
    // Print, DontPromptUser  prints at once on the printer chosen last (at first
    //                        the default one); throws when there is no printer
    // PrintPreview           the print preview dialog
    // PageSetup              the page setup dialog; later prints keep its settings
    // Properties             the page properties dialog, once the page has answered
    // the edit commands      to the window's text field that has the focus,
    //                        or else to the page; a refusal is dropped
    // Printing and properties need a page: without one, printing throws and
    // properties does nothing. While a print is under way the printing
    // commands throw.
    void ExecWB(EngineCommand command, ExecOption option);
    int QueryStatusWB(EngineCommand command);

    // The page's script asked to print: the print dialog, as for Print, unless
    // a print dialog is open or a print runs, or the page has already opened
    // it a few times in the last minute. A refused print is dropped without a
    // word, as the page cannot tell it from a cancelled dialog.
    void printForPage();

    // Save as PDF: asks where, proposing the page's title as a file name in
    // the download folder, then writes the engine's PDF of the page there.
    // Without a page, or while a print runs, it throws; a cancelled dialog
    // does nothing. pdfSaved() or commandFailed() tells how it ended.
    void savePdf();

    // Opens the find dialog over the page, or brings it forward. Does nothing
    // without a document.
    void showFindDialog();
    // Opens a window with the source of the current page. Does nothing
    // without a document.
    void showPageSource();

signals:
    // A command that had already returned failed later.
    void commandFailed(const QString &message);
    // The page is written as a PDF at path (Save as PDF, or printed to a file).
    void pdfSaved(const QString &path);

private:
    void showProperties();
    void edit(EngineCommand command, ExecOption option);
    QLineEdit *focusedTextField() const;

    HtmlEngine &m_engine;
    QPointer<QWidget> m_window;
    PagePrinter *m_printer;
    ScriptPrintLimit m_scriptPrints;
    QElapsedTimer m_clock;
    QPointer<FindDialog> m_findDialog;
    int m_findRequests = 0;
    QPointer<PagePropertiesDialog> m_propertiesDialog;
    QList<QPointer<QWidget>> m_sourceWindows;
};
