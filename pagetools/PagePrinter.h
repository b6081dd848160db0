#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class HtmlEngine;
class QPageLayout;
class QPageRanges;
class QPrinter;
class QWidget;

// Prints the engine's page with the engine's own printing, on one printer that
// keeps the page settings (paper, margins, the printer chosen last) for the
// whole run, in the manner of Qt's own printme example. A print to a file,
// and Save as PDF, is the engine's own PDF of the page, with its text and
// fonts; only paper gets the engine's pictures of the pages. The engine
// prints in the background, one print at a time; a print it cannot finish is
// reported through failed(), the other errors are thrown as VantreelError.
class PagePrinter final : public QObject {
    Q_OBJECT

public:
    // The printer is where every print goes until the person chooses another
    // in a dialog; without one, a fresh printer for the default printer.
    // Dialogs open over window.
    PagePrinter(HtmlEngine &engine, QWidget *window, std::unique_ptr<QPrinter> printer, QObject *parent = nullptr);
    ~PagePrinter() override;

    bool isPrinting() const { return m_printing; }
    // Printing, or one of the print dialogs is open.
    bool isBusy() const { return m_printing || m_dialogOpen; }

    // Asks where and how to print, then prints; a cancelled dialog does nothing.
    void printWithDialog();
    // Prints at once where the printer points; throws when it points nowhere,
    // as on a machine without any printer.
    void printNow();
    void preview();
    void pageSetup();
    // Writes the page as a PDF to path, on the paper and margins of the page
    // setup.
    void savePdf(const QString &path);
    // Throws what savePdf() would before it starts: no page, a print under way.
    void ensureCanSave() const;

signals:
    // A print the engine started but could not finish. Emitted from the event
    // loop, never from inside a call to this class or an engine signal.
    void failed(const QString &message);
    // A PDF of the page is written at path (Save as PDF, or a print to a
    // file). Emitted as failed() is.
    void saved(const QString &path);

private:
    QPrinter &printer();
    void ensureIdle() const;
    void ensureDocument() const;
    // On the printer's paper, or as a PDF where the printer writes a file.
    void print(QPrinter *printer);
    void printOnPaper(QPrinter *printer, std::function<void(bool ok)> done = {});
    void writePdf(const QString &path, const QPageLayout &layout, const QPageRanges &pages, const QString &failure);
    void printAndWait(QPrinter *printer);
    void finished(bool success);

    HtmlEngine &m_engine;
    QPointer<QWidget> m_window;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printing = false;
    bool m_dialogOpen = false;
};
