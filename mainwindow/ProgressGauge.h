#pragma once

// The progress gauge's arithmetic. The maximum is never below the minimum 0
// (a negative maximum counts as 0), the position is held within [0, maximum],
// and the text shows the whole part of 100 x position / maximum, or 0 when
// the maximum is 0.
class ProgressGauge final {
public:
    void progressChange(int progress, int progressMax);

    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    int percent() const;

private:
    int m_maximum = 100;
    int m_position = 0;
};
