#pragma once

// What tests do with the window's controls as a person would: type into the
// address box, put the focus in the page, read a list.

#include "TestUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QTest>

// How text reaches the address box: typed key by key, or pasted whole (any
// text, of any length, as a person could paste it).
enum class Entry { Typed, Pasted };

// Puts text into the address box in place of what is there and presses Enter.
inline void EnterAddress(QComboBox &urls, const QString &text, Entry entry = Entry::Typed)
{
    QLineEdit *edit = urls.lineEdit();
    edit->setFocus();
    if (entry == Entry::Typed) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    } else {
        urls.setEditText(text);
    }
    QTest::keyClick(&urls, Qt::Key_Return); // the box has the focus, not its field
}

// Puts the keyboard focus in the page, as a click would, and waits until it
// is there (in the view or the engine's input child); false when it never came.
[[nodiscard]] inline bool FocusPage(QWidget &view)
{
    view.setFocus(Qt::MouseFocusReason);
    return WaitUntil(
        [&view] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == &view || view.isAncestorOf(focus));
        },
        5000);
}

// The texts of a list's entries, top to bottom.
inline QStringList ItemTexts(const QComboBox &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

inline QStringList ItemTexts(const QListWidget &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}
