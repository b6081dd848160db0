#pragma once

#include "mainwindow/WindowFeature.h"

class PageTools;
class SpeechVoice;
namespace Ui {
class TMainForm;
}

// The engine's commands from the Edit and File menus: the edit commands, the
// four print commands (and a page's own print request), Save as PDF, Page
// Properties, Find and the page source, carried out by PageTools.
class PageToolsFeature final : public WindowFeature {
    Q_OBJECT

public:
    PageToolsFeature(WindowHost &host, Ui::TMainForm &form, SpeechVoice &voice);

private:
    void PageProperties1Click();
    void ViewPagesourcecode1Click();

    SpeechVoice &m_voice;
    PageTools *m_tools;
};
