/*
 * Grants a retry only while the navigation's one is unspent and no crash came just before.
 */
#include "engine/CrashRetryPolicy.h"

#include <utility>

CrashRetryPolicy::CrashRetryPolicy(Clock clock)
    : m_clock(std::move(clock))
{ }

void CrashRetryPolicy::navigationStarted()
{
    m_retrySpent = false;
}

bool CrashRetryPolicy::retryAfterCrash()
{
    const auto now = m_clock();
    const bool repeated = m_lastCrash && now - *m_lastCrash < RepeatWindow;
    // Refused crashes count too: after crashes at 0 and 8 seconds, one at 16 is still repeated.
    m_lastCrash = now;
    if (repeated || m_retrySpent)
        return false;
    m_retrySpent = true;
    return true;
}
