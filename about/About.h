#pragma once

#include "sysinfo/OsVersion.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}
class DesktopLauncher;
class SpeechVoice;

// The About box: the program's icon and logo, its maker and contact address,
// the operating system's version and the web engine's. It has no close button; OK (also Enter
// and Esc) or the mail link closes it.
class TAboutBox final : public QDialog {
    Q_OBJECT

public:
    struct Details {
        QString makerName;
        QString makerMail;
        OsVersionInfo osVersion;
        // The web engine and its version, as the engine reports them.
        QString engineVersion;
    };

    TAboutBox(Details details, SpeechVoice &voice, DesktopLauncher &launcher, QWidget *parent = nullptr);
    ~TAboutBox() override;

    // Esc presses OK: the box closes with the result OK either way.
    void reject() override;

private:
    void FormCreate();
    void ShowOSVersion();
    void Label4Click();
    void fitLines();

    std::unique_ptr<Ui::TAboutBox> ui;
    Details m_details;
    SpeechVoice &m_voice;
    DesktopLauncher &m_launcher;
};
