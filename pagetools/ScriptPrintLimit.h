#pragma once

#include <QtGlobal>

#include <deque>

// How often a page's script may open the print dialog. A page that calls
// print() in a loop would otherwise meet the person with a new dialog as soon
// as the last one is closed, and never let them reach the window again.
class ScriptPrintLimit final {
public:
    static constexpr int MostInAMinute = 3;

    // Whether a script's print asked at nowMs (a steady clock's milliseconds)
    // may open the dialog; an allowed print counts against the next ones, a
    // refused one does not.
    bool allow(qint64 nowMs);

private:
    std::deque<qint64> m_allowed;
};
