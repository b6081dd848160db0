#include "mainwindow/Main.h"
#include "app/Application.h"
#include "app/BrowserWindows.h"
#include "app/CommandLine.h"
#include "app/EndSignals.h"
#include "app/ProgramStorage.h"
#include "app/SessionKeeper.h"
#include "app/SingleInstance.h"
#include "app/StartUp.h"
#include "common/CaretBlinkTimeout.h"
#include "common/ProgramName.h"
#include "common/StartTrace.h"
#include "desktop/LinuxDesktopLauncher.h"
#include "downloads/DownloadManager.h"
#include "engine/EngineProfile.h"
#include "engine/OwnPages.h"
#include "engine/webkit/WebKitSession.h"
#include "prompts/DialogPrompts.h"
#include "prompts/PromptMemory.h"
#include "reading/EspeakReadingVoice.h"
#include "reading/ReadAloud.h"
#include "reading/ReaderView.h"
#include "speech/EspeakVoice.h"
#include "store/BrowserStore.h"
#include "sysinfo/ConnectionQuery.h"
#include "sysinfo/SystemInfo.h"

#include "BuildSettings.h"

#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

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
        .keepWindowPlace = true,
    };
}

} // namespace

int main(int argc, char **argv)
{
    StartTrace::mark("main");
    // Help, version and a bad option are answered before the engine or a
    // display is touched, so they work anywhere, a package check included.
    const CommandLineOutcome commandLine
        = CommandLine(QString::fromUtf8(BuildSettings::Version)).Parse(ArgumentsOf(argc, argv), QDir::currentPath());
    const int commandLineStatus = PrintOutcome(commandLine);
    if (!commandLine.start)
        return commandLineStatus;
    const StartRequest &request = *commandLine.start;

    PrepareEngineEnvironment();
    // The scheme of the browser's own pages (the reader view's) must be known
    // to the engine before it starts.
    OwnPages::RegisterScheme();
    // The command line is ours alone: Qt is given the program name only.
    int qtArgc = 1;
    char *qtArgs[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgs);
    StartTrace::mark("application");
    // A caret left alone stops blinking, so that an idle window sleeps.
    CaretBlinkTimeout caretBlink(app);
    // WebKitGTK's pages are X11 windows inside Qt's: it runs only where Qt does too.
    if (request.engine == StartRequest::Engine::WebKitGtk && !WebKitSession::platformSupported()) {
        std::fprintf(stderr, "vantreel: --engine=webkitgtk needs the X11 (xcb) platform, not %s\n",
            qUtf8Printable(QGuiApplication::platformName()));
        return CommandLine::BadUsageStatus;
    }

    // One browser per user opens the profile: a later start hands over its
    // addresses. A private start shares nothing and keeps nothing, so it
    // runs on its own.
    std::optional<SingleInstance> instance;
    if (!request.privateBrowsing) {
        instance.emplace();
        if (instance->handOver(request.addresses))
            return 0;
        instance->listen();
    }
    StartTrace::mark("single instance");
    const ProgramStorage storage(
        request.privateBrowsing ? ProgramStorage::Kind::Private : ProgramStorage::Kind::Persistent);
    StartTrace::mark("program storage");
    std::unique_ptr<EngineSession> engineSession = request.engine == StartRequest::Engine::WebKitGtk
        ? std::unique_ptr<EngineSession>(std::make_unique<WebKitSession>(
              request.privateBrowsing ? WebKitSession::Kind::Private : WebKitSession::Kind::Persistent))
        : std::make_unique<EngineProfile>(
              request.privateBrowsing ? EngineProfile::Kind::Private : EngineProfile::Kind::Persistent);
    EngineSession &profile = *engineSession;
    StartTrace::mark("engine profile");

    EspeakVoice voice;
    LinuxConnectionQuery connection;
    LinuxSystemInfo system;
    LinuxDesktopLauncher launcher(QString::fromUtf8(BuildSettings::FolderSearch));
    MainServices services{voice, connection, system, launcher};
    services.clearPrivateData = [&profile] { profile.clearPrivateData(); };
    services.engineVersion = profile.versionLine();
    DialogPrompts prompts;
    PromptMemory promptMemory;
    services.prompts = &prompts;
    services.promptMemory = &promptMemory;
    EspeakReadingVoice readingVoice;
    ReadAloud readAloud(readingVoice);
    ReaderView readerView;
    services.readAloud = &readAloud;
    services.readerView = &readerView;
    // Opened before the windows, read lazily: the history goes into memory for
    // the address box's suggestions only once the first window is up.
    BrowserStore store(request.privateBrowsing ? BrowserStore::Kind::Private : BrowserStore::Kind::Kept,
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    services.store = &store;
    StartTrace::mark("store");
    DownloadManager downloads;
    BrowserWindows windows(profile, services, BuildTimeSettings(), &downloads);
    if (instance)
        QObject::connect(&*instance, &SingleInstance::addressesReceived, &windows, &BrowserWindows::handOver);

    // The open windows are kept on disk while the program runs; after a run
    // that did not end cleanly the person is offered its windows back, before
    // any window opens. A private run keeps nothing.
    std::optional<SessionKeeper> session;
    if (!request.privateBrowsing)
        session.emplace(windows, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const int restored = session ? session->offerRestore(&SessionKeeper::AskWithMessageBox) : 0;
    StartTrace::mark("session");

    // The first address replaces the start page; each further one opens in
    // a window of its own. Restored windows stand in for the start page.
    if (restored == 0 || !request.addresses.isEmpty()) {
        windows.openWindow(request.addresses.value(0));
        windows.openAddresses(request.addresses.mid(1));
    }
    StartTrace::mark("window shown");
    // Downloads the last run left unfinished come back as rows to retry, and
    // this run's are kept the same way when it ends. A private run keeps none.
    if (!request.privateBrowsing) {
        downloads.keepUnfinishedIn(
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(QStringLiteral("downloads.json")),
            [&profile](const QUrl &url) { profile.startDownload(url); });
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &downloads, &DownloadManager::keepForLater);
    }
    // Damaged files set aside at start: said once, beside the first window,
    // without holding up the pages.
    QStringList notices = profile.setAsideNotices();
    if (const QString message = store.startMessage(); !message.isEmpty())
        notices << message;
    if (session && !session->setAsideNotice().isEmpty())
        notices << session->setAsideNotice();
    QTimer::singleShot(1000, &store, &BrowserStore::prepareSuggestions);
    if (!notices.isEmpty()) {
        auto *box = new QMessageBox(QMessageBox::Information, QString::fromLatin1(ProgramName),
            notices.join(QStringLiteral("\n\n")), QMessageBox::Ok, windows.windows().value(0));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    // Told to end by the system (logout, shutdown, kill): the program ends as
    // File, Exit ends it, but asks nothing, and its windows are offered back
    // at the next start without calling it a crash.
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::endRequested, &app, [&session, &store] {
        if (session)
            session->programEndedBySystem();
        store.flush();
        // Not quit(): that closes the windows first, and a closing window
        // asks its page and the downloads.
        QCoreApplication::exit(0);
    });
    StartTrace::mark("event loop");
    return app.exec();
}
