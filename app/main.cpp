#include "mainwindow/Main.h"
#include "app/Application.h"
#include "app/StartUp.h"
#include "engine/WebEngineAdapter.h"
#include "speech/EspeakVoice.h"
#include "sysinfo/ConnectionQuery.h"

#include "BuildSettings.h"

int main(int, char **argv)
{
    PrepareEngineEnvironment();
    // The program reads no command line: Qt is given the program name alone.
    int argc = 1;
    char *args[] = {argv[0], nullptr};
    Application app(argc, args);

    WebEngineAdapter engine;
    EspeakVoice voice;
    LinuxConnectionQuery connection;
    TMainForm window(
        MainServices{engine, voice, connection}, MainSettings{QString::fromUtf8(BuildSettings::StartPage)});
    window.show();
    return app.exec();
}
