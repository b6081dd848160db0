#pragma once

#include "common/ErrorBox.h"
#include "mainwindow/WindowHost.h"

#include <QObject>

// A feature of the main window: a plain object that owns its commands, the
// window's controls it looks after and its connections, given the window's
// narrow WindowHost. The window builds its features in one list and tells
// each of its activation; everything else a feature learns from its own
// connections.
class WindowFeature : public QObject {
    Q_OBJECT

public:
    explicit WindowFeature(WindowHost &host);

    // The window became active: this feature's steps of the window's activation.
    virtual void activated() {}

protected:
    // Connects signal to handler (which takes no arguments), run through
    // RunHandler: an exception that leaves it shows the standard error box.
    template <typename Sender, typename Signal, typename Handler>
    void handle(Sender *sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [handler] { RunHandler(handler); });
    }

    WindowHost &m_host;
};
