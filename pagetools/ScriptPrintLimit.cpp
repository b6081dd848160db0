/*
 * Keeps the times of allowed prints from the last minute, oldest first.
 */
#include "pagetools/ScriptPrintLimit.h"

namespace {
constexpr qint64 Minute = 60 * 1000;
}

bool ScriptPrintLimit::allow(qint64 nowMs)
{
    // With prints allowed at 0, 10000 and 20000, one at 59999 is refused and one at 60000 is
    // allowed.
    while (!m_allowed.empty() && nowMs - m_allowed.front() >= Minute)
        m_allowed.pop_front();
    if (m_allowed.size() >= MostInAMinute)
        return false;
    m_allowed.push_back(nowMs);
    return true;
}
