/*
 * Turns a GDK key press into Qt's key, modifiers and text, and decides which presses stay with the
 * page. fromGdk() looks the key up with qtKeyOf(), a second time by its base key when a shortcut
 * is typed on a non-Latin layout. The caller joins the resulting key and modifiers and puts them
 * to pageKeeps(). Nothing is stored between presses.
 */
#include "engine/webkit/GtkKeys.h"

#include <QKeySequence>
#include <QList>

#include <gdk/gdk.h>

#include <array>
#include <utility>

namespace GtkKeys {

namespace {

int qtKeyOf(unsigned keyval)
{
    // The size must equal the number of rows: a spare row would be zero-filled and turn keyval 0
    // into key 0 instead of Qt::Key_unknown.
    static constexpr std::array<std::pair<unsigned, int>, 40> named{{
        {GDK_KEY_Escape, Qt::Key_Escape},
        {GDK_KEY_Tab, Qt::Key_Tab},
        {GDK_KEY_ISO_Left_Tab, Qt::Key_Backtab},
        {GDK_KEY_BackSpace, Qt::Key_Backspace},
        {GDK_KEY_Return, Qt::Key_Return},
        {GDK_KEY_KP_Enter, Qt::Key_Enter},
        {GDK_KEY_Insert, Qt::Key_Insert},
        {GDK_KEY_KP_Insert, Qt::Key_Insert},
        {GDK_KEY_Delete, Qt::Key_Delete},
        {GDK_KEY_KP_Delete, Qt::Key_Delete},
        {GDK_KEY_Home, Qt::Key_Home},
        {GDK_KEY_KP_Home, Qt::Key_Home},
        {GDK_KEY_End, Qt::Key_End},
        {GDK_KEY_KP_End, Qt::Key_End},
        {GDK_KEY_Left, Qt::Key_Left},
        {GDK_KEY_KP_Left, Qt::Key_Left},
        {GDK_KEY_Up, Qt::Key_Up},
        {GDK_KEY_KP_Up, Qt::Key_Up},
        {GDK_KEY_Right, Qt::Key_Right},
        {GDK_KEY_KP_Right, Qt::Key_Right},
        {GDK_KEY_Down, Qt::Key_Down},
        {GDK_KEY_KP_Down, Qt::Key_Down},
        {GDK_KEY_Page_Up, Qt::Key_PageUp},
        {GDK_KEY_KP_Page_Up, Qt::Key_PageUp},
        {GDK_KEY_Page_Down, Qt::Key_PageDown},
        {GDK_KEY_KP_Page_Down, Qt::Key_PageDown},
        {GDK_KEY_KP_Add, Qt::Key_Plus},
        {GDK_KEY_KP_Subtract, Qt::Key_Minus},
        {GDK_KEY_KP_Multiply, Qt::Key_Asterisk},
        {GDK_KEY_KP_Divide, Qt::Key_Slash},
        {GDK_KEY_Menu, Qt::Key_Menu},
        {GDK_KEY_Pause, Qt::Key_Pause},
        {GDK_KEY_Print, Qt::Key_Print},
        {GDK_KEY_Shift_L, Qt::Key_Shift},
        {GDK_KEY_Shift_R, Qt::Key_Shift},
        {GDK_KEY_Control_L, Qt::Key_Control},
        {GDK_KEY_Control_R, Qt::Key_Control},
        {GDK_KEY_Alt_L, Qt::Key_Alt},
        {GDK_KEY_Alt_R, Qt::Key_Alt},
        {GDK_KEY_ISO_Level3_Shift, Qt::Key_AltGr},
    }};
    for (const auto &[gdk, qt] : named) {
        if (gdk == keyval)
            return qt;
    }
    // Both sides number these keys in sequence, so an offset is enough: GDK_KEY_F5 is 4 past F1
    // and gives Qt::Key_F5.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35)
        return Qt::Key_F1 + int(keyval - GDK_KEY_F1);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return Qt::Key_0 + int(keyval - GDK_KEY_KP_0);
    const gunichar character = gdk_keyval_to_unicode(keyval);
    if (character == 0)
        return Qt::Key_unknown;
    // Qt names a letter's key by its capital, whatever the Shift.
    return int(g_unichar_toupper(character));
}

// Printable ASCII, so digits and punctuation count as well as letters.
bool isLatin(int key)
{
    return key >= 0x20 && key < 0x7f;
}

} // namespace

Press fromGdk(unsigned keyval, unsigned state, unsigned baseKeyval)
{
    Press press;
    if (state & GDK_SHIFT_MASK)
        press.modifiers |= Qt::ShiftModifier;
    if (state & GDK_CONTROL_MASK)
        press.modifiers |= Qt::ControlModifier;
    if (state & GDK_MOD1_MASK)
        press.modifiers |= Qt::AltModifier;
    if (state & (GDK_SUPER_MASK | GDK_META_MASK))
        press.modifiers |= Qt::MetaModifier;
    // The range also holds the keypad's Enter, arrows and operators, not just its digits.
    if (keyval >= GDK_KEY_KP_Space && keyval <= GDK_KEY_KP_9)
        press.modifiers |= Qt::KeypadModifier;
    press.key = qtKeyOf(keyval);
    const bool shortcutLike = press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Below Qt::Key_Escape, key codes are characters; from there on they are named keys such as
    // arrows, and Qt::Key_unknown, which must keep their code. Ctrl with Cyrillic "д" first gives
    // U+0414; if the base keyval is "l", the key becomes Qt::Key_L. A base key that is not Latin
    // either changes nothing.
    if (shortcutLike && !isLatin(press.key) && press.key < Qt::Key_Escape) {
        const int base = qtKeyOf(baseKeyval);
        if (isLatin(base))
            press.key = base;
    }
    // The text comes from the original keyval, so it keeps its case and layout even where the key
    // was replaced. Keys without a character give 0 here and, like control characters and presses
    // with Ctrl, leave the text empty.
    const gunichar character = gdk_keyval_to_unicode(keyval);
    if (character >= 0x20 && character != 0x7f && !(press.modifiers & Qt::ControlModifier))
        press.text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&character), 1);
    return press;
}

bool pageKeeps(QKeyCombination press)
{
    const int key = press.key();
    // Without the keypad flag, which says only where the key sits, the tests below look at true
    // modifiers.
    const Qt::KeyboardModifiers modifiers = press.keyboardModifiers() & ~Qt::KeypadModifier;
    const bool function = key >= Qt::Key_F1 && key <= Qt::Key_F35;
    // Shift alone counts as plain typing: Shift+A stays with the page, while F5 and Escape,
    // shifted or not, go to the window.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return !function && key != Qt::Key_Escape;
    // Past this point Ctrl is held, at most with Shift.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Ctrl with the caret's keys moves and selects by word in a field.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return true;
    default:
        break;
    }
    // The platform's own bindings decide, and the match is exact, Shift included. Where Copy is
    // Ctrl+C the page keeps it; Ctrl+L, bound to none of these, falls through to the window.
    const QKeySequence sequence(press);
    for (const auto editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
             QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (QKeySequence::keyBindings(editing).contains(sequence))
            return true;
    }
    return false;
}

} // namespace GtkKeys
