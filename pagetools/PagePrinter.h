#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QPrinter;
class QWebEngineView;

// Prints the view's page with the engine's own printing, on one printer that
// keeps the page settings (paper, margins, the printer chosen last) for the
// whole run. The engine prints in the background, one print at a time; a print
// it cannot finish is reported through failed(), the other errors are thrown
// as VantreelError.
class PagePrinter final : public QObject {
    Q_OBJECT

public:
    // The printer is where every print goes until the person chooses another
    // in a dialog; without one, a fresh printer for the default printer.
    PagePrinter(QWebEngineView *view, std::unique_ptr<QPrinter> printer, QObject *parent = nullptr);
    ~PagePrinter() override;

    bool isPrinting() const { return m_printing; }

    // Asks where and how to print, then prints; a cancelled dialog does nothing.
    void printWithDialog();
    // Prints at once where the printer points; throws when it points nowhere,
    // as on a machine without any printer.
    void printNow();
    void preview();
    void pageSetup();

signals:
    // A print the engine started but could not finish. Emitted from the event
    // loop, never from inside a call to this class or an engine signal.
    void failed(const QString &message);

private:
    QPrinter &printer();
    void ensureIdle() const;
    void print(QPrinter *printer);
    void printAndWait(QPrinter *printer);
    void finished(bool success);

    QPointer<QWebEngineView> m_view;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printing = false;
};
