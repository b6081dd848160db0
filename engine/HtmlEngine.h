#pragma once

#include "engine/EngineCommand.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The HTML engine as the window sees it: the page view, the operations the
// commands send to it and the events it raises. The production adapter sits
// on Qt WebEngine; tests use a fake that records calls and raises events on
// demand. Operations that fail throw VantreelError with a text for the user.
//
// Document operations that need the page's answer (find, source, zoom, links)
// report it through a callback once the page has replied; the callback runs
// on the GUI thread and never from inside the call itself. A page that goes
// away before replying never calls it.
//
// The engine's own commands (ExecWB):
//   Print, PromptUser      the print dialog, then prints; cancelling does nothing
//   Print, DontPromptUser  prints at once on the printer chosen last (at first
//                          the default one); throws when there is no printer
//   PrintPreview           the print preview dialog
//   PageSetup              the page setup dialog; later prints keep its settings
//   Properties             the page properties dialog, once the page has answered
//   Cut ... SelectAll, Delete  the edit commands; a page that refuses one
//                          (nothing selected, nothing to paste) stays silent
// The commands that act on the document do nothing without one. Printing runs
// in the background: while a print is under way the printing commands are not
// enabled (sent anyway, they throw), and a print that then fails is reported
// through commandFailed.
class HtmlEngine : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QString> error)>;

    using QObject::QObject;
    ~HtmlEngine() override = default;

    // The page view. Owned by the engine until the window puts it into its
    // layout, after which the window owns it like any child widget.
    virtual QWidget *view() = 0;

    // Starts loading the page the address text means, the way a person means
    // it: "example.com" is a web address, "/tmp/a b.html" a local file, ""
    // a blank page. Throws when the text names no address at all.
    virtual void Navigate(const QString &address) = 0;
    virtual void Stop() = 0;
    virtual void ExecWB(EngineCommand command, ExecOption option) = 0;
    virtual int QueryStatusWB(EngineCommand command) = 0;

    // Whether a document is loaded that the document operations can act on.
    virtual bool hasDocument() const = 0;
    virtual void findText(const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done) = 0;
    virtual void pageSource(std::function<void(QString html)> done) = 0;
    virtual void setZoom(const QString &zoomText, Done done) = 0;
    virtual void collectLinks(std::function<void(QStringList targets)> done) = 0;

    // Opens the find dialog over the page, or brings it forward; it searches
    // the page until closed. Does nothing without a document.
    virtual void showFindDialog() = 0;
    // Opens a window with the source of the current page. Does nothing
    // without a document.
    virtual void showPageSource() = 0;

signals:
    // A command that had already returned failed later, e.g. a print the
    // engine could not finish. The window shows message in the standard
    // error box, as it would a thrown VantreelError. Emitted from the event
    // loop, never from inside a call to the engine.
    void commandFailed(const QString &message);
    void BeforeNavigate2(const QString &url);
    void DownloadBegin();
    void DownloadComplete();
    void ProgressChange(int progress, int progressMax);
};
