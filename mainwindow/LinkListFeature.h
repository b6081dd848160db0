#pragma once

#include "mainwindow/WindowFeature.h"

class LinkListPanel;
class PageAnnouncer;
class NavigationFeature;
class SpeechVoice;
namespace Ui {
class TMainForm;
}

// View's "All links on Page...": the panel over the page that lists every
// link, filled as the engine gives them; a double click or Enter goes to one.
class LinkListFeature final : public WindowFeature {
    Q_OBJECT

public:
    LinkListFeature(WindowHost &host, Ui::TMainForm &form, SpeechVoice &voice, NavigationFeature &navigation);

    void activated() override;

private:
    void AlllinksonPage1Click();
    void ListBoxLinksDblClick();

    SpeechVoice &m_voice;
    NavigationFeature &m_navigation;
    LinkListPanel *m_links;
    PageAnnouncer *m_announcer;
};
