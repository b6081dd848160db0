/*
 * Keeps progress numbers in range and turns them into a percentage.
 */
#include "mainwindow/ProgressGauge.h"

#include <algorithm>

void ProgressGauge::progressChange(int progress, int progressMax)
{
    m_maximum = std::max(progressMax, 0);
    // Needs the new maximum, so that is set first.
    m_position = std::clamp(progress, 0, m_maximum);
}

int ProgressGauge::percent() const
{
    if (m_maximum == 0)
        return 0;
    // Multiplied first, in 64 bits: 2 of 3 gives 66.
    return static_cast<int>(100LL * m_position / m_maximum);
}
