#include "mainwindow/Main.h"
#include "app/Application.h"
#include "app/StartUp.h"
#include "desktop/LinuxDesktopLauncher.h"
#include "engine/WebEngineAdapter.h"
#include "speech/EspeakVoice.h"
#include "sysinfo/ConnectionQuery.h"
#include "sysinfo/SystemInfo.h"

#include "BuildSettings.h"

namespace {

MainSettings BuildTimeSettings()
{
    const auto text = [](const char *setting) { return QString::fromUtf8(setting); };
    return {
        .startPage = text(BuildSettings::StartPage),
        .makerName = text(BuildSettings::MakerName),
        .makerMail = text(BuildSettings::MakerMail),
        .findFolderRoot = text(BuildSettings::FindFolderRoot),
        .yahooMailUrl = text(BuildSettings::YahooMailUrl),
        .gmailUrl = text(BuildSettings::GMailUrl),
        .calculator = text(BuildSettings::Calculator),
        .notepad = text(BuildSettings::Notepad),
        .messenger = text(BuildSettings::Messenger),
        .mailProgram = text(BuildSettings::MailProgram),
    };
}

} // namespace

int main(int, char **argv)
{
    PrepareEngineEnvironment();
    // The program reads no command line: Qt is given the program name alone.
    int argc = 1;
    char *args[] = {argv[0], nullptr};
    Application app(argc, args);

    EspeakVoice voice;
    LinuxConnectionQuery connection;
    LinuxSystemInfo system;
    LinuxDesktopLauncher launcher(QString::fromUtf8(BuildSettings::FolderSearch));
    TMainForm window(std::make_unique<WebEngineAdapter>(), MainServices{voice, connection, system, launcher},
        BuildTimeSettings());
    window.show();
    return app.exec();
}
