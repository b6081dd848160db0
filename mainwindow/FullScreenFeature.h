#pragma once

#include "mainwindow/WindowFeature.h"

#include <QByteArray>
#include <QList>
#include "engine/EngineRequests.h"

#include <optional>

class FullScreenNotice;
class PageAnnouncer;
class QShortcut;
namespace Ui {
class TMainForm;
}

// A page's full screen: everything but the page goes, a notice names the
// site every time (a page cannot fill the screen unannounced), shown and told
// to a screen reader, Esc leaves,
// and the window comes back exactly as it was.
class FullScreenFeature final : public WindowFeature {
    Q_OBJECT

public:
    FullScreenFeature(WindowHost &host, Ui::TMainForm &form);

    bool isFullScreen() const { return m_before.has_value(); }

private:
    void WebBrowser1FullScreenRequested(FullScreenChange change);
    void leave();

    Ui::TMainForm &ui;
    // The window as it was before the page went full screen.
    struct Before {
        QByteArray geometry;
        Qt::WindowStates state;
        QList<std::pair<QWidget *, bool>> visible;
    };
    std::optional<Before> m_before;
    QShortcut *m_leaveFullScreen = nullptr;
    FullScreenNotice *m_notice = nullptr;
    PageAnnouncer *m_announcer = nullptr;
};
