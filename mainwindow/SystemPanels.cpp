#include "mainwindow/SystemPanels.h"

#include "ui_Main.h"

#include "about/About.h"
#include "common/PageAnnouncer.h"
#include "speech/SpeechVoice.h"
#include "sysinfo/SystemInfo.h"

SystemPanels::SystemPanels(
    WindowHost &host, Ui::TMainForm &form, const MainServices &services, const MainSettings &settings)
    : WindowFeature(host)
    , ui(form)
    , m_voice(services.voice)
    , m_system(services.system)
    , m_launcher(services.launcher)
    , m_engineVersion(services.engineVersion)
    , m_makerName(settings.makerName)
    , m_makerMail(settings.makerMail)
{
    // Activation hides it too; until the window is first activated it stays
    // out of view.
    ui.PanelIP->hide();
    ui.PanelIP->setAccessibleDescription(QStringLiteral("The addresses of this computer; Esc closes the panel."));
    handle(ui.IPAddress1, &QAction::triggered, [this] { IPAddress1Click(); });
    handle(ui.SpeedButton10, &QToolButton::clicked, [this] { ui.PanelIP->hide(); });
    handle(ui.About1, &QAction::triggered, [this] {
        m_voice.SpeakPhrase(QStringLiteral("Information about program."));
        ShowAboutBox();
    });
}

void SystemPanels::activated()
{
    ui.PanelIP->hide();
    ui.MemoIP->setPlainText(m_system.localAddresses().join(QLatin1Char('\n')));
}

void SystemPanels::IPAddress1Click()
{
    m_voice.SpeakPhrase(QStringLiteral("IP address of your Computer!"));
    ui.PanelIP->show();
    ui.PanelIP->raise();
    // The focus goes to the addresses, so that a screen reader reads them
    // and Esc closes the panel.
    ui.MemoIP->setFocus(Qt::OtherFocusReason);
    if (!m_announcer)
        m_announcer = new PageAnnouncer(ui.PanelIP);
    const QString addresses
        = ui.MemoIP->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(", "));
    m_announcer->announce(
        QStringLiteral("IP address panel. ") + (addresses.isEmpty() ? QStringLiteral("No address.") : addresses));
}

void SystemPanels::ShowAboutBox()
{
    {
        TAboutBox box({m_makerName, m_makerMail, m_system.osVersion(), m_engineVersion}, m_voice, m_launcher,
            m_host.window());
        box.exec();
    }
    // Back from one of our own forms: the activation steps run once the
    // window is active again, as a window manager would make it.
    m_host.window()->activateWindow();
}
