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
// on the GUI thread and never from inside the call itself.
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

signals:
    void BeforeNavigate2(const QString &url);
    void DownloadBegin();
    void DownloadComplete();
    void ProgressChange(int progress, int progressMax);
};
