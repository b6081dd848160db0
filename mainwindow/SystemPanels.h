#pragma once

#include "mainwindow/MainServices.h"
#include "mainwindow/WindowFeature.h"

class PageAnnouncer;
namespace Ui {
class TMainForm;
}

// What the window tells of the computer and the program: Tools' "IP
// address" panel over the page, filled with the computer's addresses each
// time the window is activated, and Help's About box with the OS version.
class SystemPanels final : public WindowFeature {
    Q_OBJECT

public:
    SystemPanels(WindowHost &host, Ui::TMainForm &form, const MainServices &services, const MainSettings &settings);

    void activated() override;

private:
    void IPAddress1Click();
    void ShowAboutBox();

    Ui::TMainForm &ui;
    SpeechVoice &m_voice;
    SystemInfo &m_system;
    DesktopLauncher &m_launcher;
    QString m_engineVersion;
    QString m_makerName;
    QString m_makerMail;
    PageAnnouncer *m_announcer = nullptr;
};
