#pragma once

#include "mainwindow/WindowFeature.h"

#include <QList>

class FullScreenFeature;
class WindowOrigin;

// Where the window goes and stays: at its designed size in the screen's
// middle when built; when first shown, cascaded from its opener or from the
// other windows on screen, or, the first, where the person left the last
// window (kept in the settings when keepPlace); always
// wholly within the screen, frame included, once the window manager has
// framed it too. The place is kept as the window closes, unless the page had
// it full screen.
class WindowPlacement final : public WindowFeature {
    Q_OBJECT

public:
    WindowPlacement(WindowHost &host, QSize clientArea, bool keepPlace, const WindowOrigin &origin,
        const FullScreenFeature &fullScreen);

    // The window is shown: the first time, it is placed.
    void shown();
    void activated() override;
    // The window is closing: its place is kept for the next start.
    void keep();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToScreen();
    void cascadeFrom(const QWidget &from, const QList<QWidget *> &others);

    bool m_keepPlace;
    const WindowOrigin &m_origin;
    const FullScreenFeature &m_fullScreen;
    bool m_placed = false;
    bool m_framed = false; // fitted again once the frame was known
    bool m_leftFullScreen = false; // fitted again as the window manager puts it back
};
