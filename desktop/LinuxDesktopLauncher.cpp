#include "desktop/LinuxDesktopLauncher.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

extern char **environ;

namespace {

// posix_spawn's two setup objects, destroyed however start() returns.
class SpawnSetup final {
public:
    SpawnSetup()
    {
        m_actionsReady = ::posix_spawn_file_actions_init(&m_actions) == 0;
        m_attributesReady = ::posix_spawnattr_init(&m_attributes) == 0;
    }
    ~SpawnSetup()
    {
        if (m_actionsReady)
            ::posix_spawn_file_actions_destroy(&m_actions);
        if (m_attributesReady)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    // Describes how a desktop program should begin; false when the C library
    // could not record it, in which case nothing should be started.
    bool prepare()
    {
        if (!m_actionsReady || !m_attributesReady)
            return false;

        // Nothing the program could read from belongs to it.
        if (::posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0)
            return false;
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
        // The browser's sockets and files are none of the program's business;
        // most are close-on-exec already, this catches the rest.
        if (::posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1) != 0)
            return false;
#endif

        // A session of its own keeps the program alive when the browser's
        // terminal hangs up or takes a Ctrl+C. The signal mask and default
        // dispositions undo whatever the browser (or Chromium inside it)
        // blocked or ignored, e.g. SIGPIPE, so the program starts as it would
        // from the desktop's own launcher.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        return ::posix_spawnattr_setflags(&m_attributes, flags) == 0
            && ::posix_spawnattr_setsigmask(&m_attributes, &none) == 0
            && ::posix_spawnattr_setsigdefault(&m_attributes, &all) == 0;
    }

    const posix_spawn_file_actions_t *actions() const
    {
        return &m_actions;
    }
    const posix_spawnattr_t *attributes() const
    {
        return &m_attributes;
    }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
    bool m_actionsReady = false;
    bool m_attributesReady = false;
};

// Collects the child's exit status once it ends, so it never stays behind as
// a zombie of the browser. A thread blocked in waitpid() on that one pid is
// the simplest way that needs no event loop, no SIGCHLD handler (which would
// fight Qt's own for QProcess children) and no intermediate process; it
// sleeps until the program exits and then ends. If the program outlives the
// browser it is re-parented and reaped by init as usual.
void reapWhenDone(pid_t pid)
{
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) { }
        }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the program still runs; it merely leaves a
        // zombie entry behind until the browser exits.
    }
}

bool holdsNul(const QString &text)
{
    return text.contains(QChar(u'\0'));
}

} // namespace

QStringList FolderSearchArguments(const QString &toolPath, const QString &folder)
{
    if (folder.isEmpty())
        return {};

    static const char *const PathOptionTools[] = {"catfish", "gnome-search-tool", "mate-search-tool"};
    const QString tool = QFileInfo(toolPath).fileName();
    for (const char *known : PathOptionTools) {
        if (tool == QLatin1String(known))
            return {QStringLiteral("--path=") + folder};
    }
    return {folder};
}

LinuxDesktopLauncher::LinuxDesktopLauncher(QString folderSearchProgram)
    : m_folderSearchProgram(std::move(folderSearchProgram))
{ }

void LinuxDesktopLauncher::startProgram(const QString &absolutePath, const QStringList &arguments)
{
    // Only a path fixed by the caller is started; a relative one would
    // depend on the browser's working folder.
    if (!absolutePath.startsWith(QLatin1Char('/')))
        return;
    // A C string would end at the NUL and start or pass something else than
    // was asked for.
    if (holdsNul(absolutePath) || std::any_of(arguments.begin(), arguments.end(), holdsNul))
        return;

    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(arguments.size()) + 1);
    encoded.push_back(QFile::encodeName(absolutePath));
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray &bytes : encoded)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (!setup.prepare())
        return;
    // posix_spawn, not posix_spawnp: no PATH search, and no fallback to
    // /bin/sh for a file the kernel will not execute. A missing or
    // non-executable file makes it fail, and that is ignored as documented.
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv.front(), setup.actions(), setup.attributes(), argv.data(), environ) != 0)
        return;
    reapWhenDone(pid);
}

void LinuxDesktopLauncher::openUrl(const QUrl &url)
{
    // Whether a handler took it is deliberately not asked: there is nothing
    // useful to tell the user that the desktop has not shown already.
    QDesktopServices::openUrl(url);
}

void LinuxDesktopLauncher::searchFolder(const QString &folder)
{
    if (!m_folderSearchProgram.isEmpty()) {
        startProgram(m_folderSearchProgram, FolderSearchArguments(m_folderSearchProgram, folder));
        return;
    }
    if (!folder.isEmpty())
        openUrl(QUrl::fromLocalFile(folder));
}
