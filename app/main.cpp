#include "mainwindow/Main.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "desktop/LinuxDesktopLauncher.h"
#include "engine/WebEngineAdapter.h"
#include "speech/EspeakVoice.h"
#include "sysinfo/ConnectionQuery.h"
#include "sysinfo/SystemInfo.h"

#include "BuildSettings.h"

#include <QDir>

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

int main(int argc, char **argv)
{
    // Help, version and a bad option are answered before the engine or a
    // display is touched, so they work anywhere, a package check included.
    const CommandLineOutcome commandLine
        = CommandLine(QString::fromUtf8(BuildSettings::Version)).Parse(ArgumentsOf(argc, argv), QDir::currentPath());
    if (!commandLine.start)
        return PrintOutcome(commandLine);
    // What the person asked for: the addresses to open and whether to browse privately.
    [[maybe_unused]] const StartRequest &request = *commandLine.start;

    PrepareEngineEnvironment();
    // The command line is ours alone: Qt is given the program name only.
    int qtArgc = 1;
    char *qtArgs[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgs);

    EspeakVoice voice;
    LinuxConnectionQuery connection;
    LinuxSystemInfo system;
    LinuxDesktopLauncher launcher(QString::fromUtf8(BuildSettings::FolderSearch));
    TMainForm window(std::make_unique<WebEngineAdapter>(), MainServices{voice, connection, system, launcher},
        BuildTimeSettings());
    window.show();
    return app.exec();
}
