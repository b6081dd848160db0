#pragma once

#include "mainwindow/WindowFeature.h"

class BrowserStore;
class PageAnnouncer;
class QLabel;
class SpeechVoice;
namespace Ui {
class TMainForm;
}

// Page zoom: Ctrl+plus, Ctrl+minus and Ctrl+0 and Ctrl+wheel in steps, kept
// per site in the store and given back on the site's next page; the status
// bar's "Zoom: N%" while the steps' zoom is not 100 %; and the zoom panel,
// which sets the page's CSS zoom from its list.
class ZoomFeature final : public WindowFeature {
    Q_OBJECT

public:
    ZoomFeature(WindowHost &host, Ui::TMainForm &form, SpeechVoice &voice, BrowserStore *store);

private:
    // One step in (+1) or out (-1), or back to 100 % (0).
    void zoomStep(int direction);
    void applyZoom(double factor, bool remember);
    void showZoomLevel();
    // N1001Click: the zoom panel, over the page.
    void showZoomPanel();
    void ZoomPageChange(const QString &zoomText);

    Ui::TMainForm &ui;
    SpeechVoice &m_voice;
    BrowserStore *m_store;
    QLabel *m_zoomLevel;
    PageAnnouncer *m_announcer = nullptr;
};
