#pragma once

#include <QString>

class HtmlEngine;
class QWidget;

// What a window feature may ask of the window it belongs to, and no more: the
// window as the parent of its dialogs, the engine of its page, opening an
// address as if typed, the status bar's text and parts, and an error box
// shown once the current handler has returned. Features reach each other only
// where the window hands one to another in its list.
class WindowHost {
public:
    virtual QWidget *window() = 0;
    virtual HtmlEngine &engine() = 0;
    // As if typed into the address box and Enter pressed.
    virtual void openAddress(const QString &address) = 0;
    virtual void showStatus(const QString &text) = 0;
    // A control that stays at the status bar's right end.
    virtual void addStatusPart(QWidget *part) = 0;
    // Shows the standard error box once the engine's callback has returned.
    virtual void reportLater(const QString &message) = 0;

protected:
    ~WindowHost() = default;
};
