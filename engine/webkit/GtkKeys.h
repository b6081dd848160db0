#pragma once

#include <QKeyCombination>
#include <QString>

// GTK's key presses in Qt's terms, and which of them the page keeps.
//
// The page's GTK window has the keyboard while a person works in the page,
// so the window's own keys would never reach Qt. Each press is first offered
// to the window's shortcuts unless the page owns it: typing, moving the caret
// and the editing keys of a text field, as the Qt WebEngine page keeps them.
namespace GtkKeys {

struct Press {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// keyval and state as GDK reports them; baseKeyval: the same key in the
// keyboard's first layout group, which names the key for shortcuts when the
// present layout has no Latin letters (Ctrl+L on a Russian layout).
Press fromGdk(unsigned keyval, unsigned state, unsigned baseKeyval);

// Whether the page keeps the press: it never goes to the window's shortcuts.
bool pageKeeps(QKeyCombination press);

} // namespace GtkKeys
