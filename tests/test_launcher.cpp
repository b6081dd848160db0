#include "TestUtil.h"

#include "common/VantreelError.h"
#include "desktop/LinuxDesktopLauncher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <thread>
#include <unistd.h>

#ifndef RECORD_ARGS_PROGRAM
#error "RECORD_ARGS_PROGRAM must name the record_args helper's absolute path"
#endif


namespace {

const QString Helper = QStringLiteral(RECORD_ARGS_PROGRAM);

// Waits for something a started program does on its own time. Generous,
// because a loaded machine can be slow to start a process; it is a wait, not a
// measurement.
template <typename Done> bool waitUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class Launcher : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The file the next program started records its argv into.
    QString recordInto(const QString &name) const
    {
        const QString file = path(name);
        qputenv("RECORD_ARGS_FILE", QFile::encodeName(file));
        return file;
    }

    static std::optional<QStringList> waitForArgs(const QString &file)
    {
        if (!waitUntil([&] { return QFileInfo::exists(file); }))
            return std::nullopt;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        lines.removeLast(); // after the final newline
        return lines;
    }

    // "key=value" lines the helper writes about itself.
    static QHash<QString, QString> processFacts(const QString &argsFile)
    {
        QHash<QString, QString> facts;
        QFile in(argsFile + QStringLiteral(".process"));
        if (!in.open(QIODevice::ReadOnly))
            return facts;
        for (const QString &line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            facts.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).trimmed());
        return facts;
    }

    QTemporaryDir m_dir;
};

TEST_F(Launcher, ArgumentsArriveIntactWithoutAShell)
{
    const QString pwned = path(QStringLiteral("pwned"));
    const QStringList arguments = {
        QStringLiteral("two words"),
        QStringLiteral("a;b"),
        QStringLiteral("$(touch %1)").arg(pwned),
        QStringLiteral("`touch %1`").arg(pwned),
        QStringLiteral("*"),
        QStringLiteral("'quoted' \"twice\" back\\slash"),
        QString(),
        QStringLiteral("Grüße ✓"),
    };
    const QString record = recordInto(QStringLiteral("args.txt"));

    LinuxDesktopLauncher launcher;
    launcher.startProgram(Helper, arguments);

    const std::optional<QStringList> argv = waitForArgs(record);
    ASSERT_TRUE(argv) << "the program never started";
    EXPECT_EQ(*argv, QStringList{Helper} + arguments);
    EXPECT_FALSE(QFileInfo::exists(pwned));
}

// Puts a pipe on this process's stdin for its lifetime, so a program that
// inherited it could be told from one given /dev/null whatever stdin the
// tests themselves run with.
class PipeOnStdin final {
public:
    PipeOnStdin()
    {
        m_saved = ::dup(STDIN_FILENO);
        m_ok = m_saved >= 0 && ::pipe2(m_pipe, O_CLOEXEC) == 0 && ::dup2(m_pipe[0], STDIN_FILENO) == STDIN_FILENO;
    }
    ~PipeOnStdin()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
        for (int fd : m_pipe) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    PipeOnStdin(const PipeOnStdin &) = delete;
    PipeOnStdin &operator=(const PipeOnStdin &) = delete;

    bool ok() const { return m_ok; }

private:
    int m_saved = -1;
    int m_pipe[2] = {-1, -1};
    bool m_ok = false;
};

// Ignores SIGPIPE for its lifetime, as Chromium does in the browser process.
class SigpipeIgnored final {
public:
    SigpipeIgnored()
    {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_ok = ::sigaction(SIGPIPE, &ignore, &m_saved) == 0;
    }
    ~SigpipeIgnored()
    {
        if (m_ok)
            ::sigaction(SIGPIPE, &m_saved, nullptr);
    }
    SigpipeIgnored(const SigpipeIgnored &) = delete;
    SigpipeIgnored &operator=(const SigpipeIgnored &) = delete;

    bool ok() const { return m_ok; }

private:
    struct sigaction m_saved { };
    bool m_ok = false;
};

TEST_F(Launcher, ProgramIsDetachedAndReaped)
{
    const QString record = recordInto(QStringLiteral("detached.txt"));
    {
        const PipeOnStdin pipeOnStdin;
        ASSERT_TRUE(pipeOnStdin.ok());
        const SigpipeIgnored sigpipeIgnored;
        ASSERT_TRUE(sigpipeIgnored.ok());
        LinuxDesktopLauncher().startProgram(Helper);
    }
    ASSERT_TRUE(waitForArgs(record));

    const QHash<QString, QString> facts = processFacts(record);
    // Out of the browser's session, so its terminal's hang-up or Ctrl+C does
    // not reach the program.
    ASSERT_FALSE(facts.value(QStringLiteral("sid")).isEmpty());
    EXPECT_NE(facts.value(QStringLiteral("sid")).toLongLong(), qint64(::getsid(0)));
    EXPECT_EQ(facts.value(QStringLiteral("stdin")), QStringLiteral("/dev/null"));
    // It starts with no signal ignored, as from the desktop's own launcher,
    // whatever the browser ignores itself.
    ASSERT_FALSE(facts.value(QStringLiteral("SigIgn")).isEmpty());
    EXPECT_EQ(facts.value(QStringLiteral("SigIgn")).toULongLong(nullptr, 16), 0u);

    // Once the helper has exited, nothing of it may stay behind as a zombie
    // of this process.
    const QString procEntry = QStringLiteral("/proc/%1").arg(facts.value(QStringLiteral("pid")));
    ASSERT_NE(procEntry, QStringLiteral("/proc/"));
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(procEntry); })) << "child left as a zombie";
}

TEST_F(Launcher, BadPathsDoNothing)
{
    // Executable text with no "#!": only a shell fallback would run it.
    const QString scriptRan = path(QStringLiteral("script-ran"));
    const QString script = path(QStringLiteral("no-shebang"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QFile::encodeName(QStringLiteral("touch '%1'\n").arg(scriptRan)));
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString notExecutable = path(QStringLiteral("not-executable"));
    ASSERT_TRUE(QFile::copy(Helper, notExecutable));
    ASSERT_TRUE(QFile::setPermissions(notExecutable, QFile::ReadOwner | QFile::WriteOwner));

    const QString stray = recordInto(QStringLiteral("stray.txt"));
    const QString helperName = QFileInfo(Helper).fileName();
    const QString previousDir = QDir::currentPath();
    // From here the relative names would find the helper if they were used.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(Helper).path()));

    LinuxDesktopLauncher launcher;
    EXPECT_NO_THROW({
        launcher.startProgram(helperName);
        launcher.startProgram(QStringLiteral("./") + helperName);
        launcher.startProgram(QString());
        launcher.startProgram(path(QStringLiteral("missing/program")));
        launcher.startProgram(notExecutable);
        launcher.startProgram(script);
        // Through a C string the NUL would cut the text short.
        launcher.startProgram(Helper + QChar(u'\0') + QStringLiteral("ignored"));
        launcher.startProgram(Helper, {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")});
    });
    QDir::setCurrent(previousDir);

    // A program started after them has run to its end, so any of them that
    // had been started wrongly would very likely have left its trace by now.
    const QString marker = recordInto(QStringLiteral("marker.txt"));
    launcher.startProgram(Helper);
    ASSERT_TRUE(waitForArgs(marker));
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_FALSE(QFileInfo::exists(scriptRan));
}

// Catches what QDesktopServices is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class CatchUrls final {
public:
    explicit CatchUrls(UrlCatcher &catcher)
    {
        for (const QString &scheme : Schemes)
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    }
    ~CatchUrls()
    {
        for (const QString &scheme : Schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    CatchUrls(const CatchUrls &) = delete;
    CatchUrls &operator=(const CatchUrls &) = delete;

private:
    const QStringList Schemes = {QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")};
};

TEST_F(Launcher, SearchFolderHandsTheFolderToTheTool)
{
    const QString folder = QStringLiteral("/srv/shared files;$(x)");
    struct Case {
        const char *tool;
        QStringList arguments;
    };
    const Case cases[] = {
        {"catfish", {QStringLiteral("--path=") + folder}},
        {"gnome-search-tool", {QStringLiteral("--path=") + folder}},
        {"mate-search-tool", {QStringLiteral("--path=") + folder}},
        {"kfind", {folder}},
        {"searchmonkey", {folder}},
        {"some-finder", {folder}},
    };

    UrlCatcher catcher;
    const CatchUrls catching(catcher);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        // The helper under the tool's name: the name alone picks the form.
        const QString tool = path(QString::fromLatin1(c.tool));
        ASSERT_TRUE(QFile::link(Helper, tool));
        const QString record = recordInto(QString::fromLatin1(c.tool) + QStringLiteral(".txt"));

        LinuxDesktopLauncher(tool).searchFolder(folder);
        const std::optional<QStringList> argv = waitForArgs(record);
        ASSERT_TRUE(argv) << "the tool never started";
        EXPECT_EQ(*argv, QStringList{tool} + c.arguments);
    }
    EXPECT_TRUE(catcher.opened.isEmpty()) << "a tool is there; the file manager must stay closed";
}

TEST_F(Launcher, SearchFolderWithoutToolShowsTheFolder)
{
    UrlCatcher catcher;
    const CatchUrls catching(catcher);
    LinuxDesktopLauncher launcher;

    launcher.searchFolder(QStringLiteral("/srv/shared files#1"));
    launcher.searchFolder(QString());
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl::fromLocalFile(QStringLiteral("/srv/shared files#1")));
    EXPECT_EQ(catcher.opened.front().toLocalFile(), QStringLiteral("/srv/shared files#1"));
}

TEST_F(Launcher, OpenUrlGoesToTheDesktop)
{
    UrlCatcher catcher;
    const CatchUrls catching(catcher);
    const QList<QUrl> urls = {QUrl(QStringLiteral("https://mail.example.org/inbox?x=1#top")),
        QUrl(QStringLiteral("mailto:someone@example.org"))};
    LinuxDesktopLauncher launcher;
    for (const QUrl &url : urls)
        launcher.openUrl(url);
    EXPECT_EQ(catcher.opened, urls);
}

TEST_F(Launcher, AddressNoProgramTakesIsAnError)
{
    LinuxDesktopLauncher launcher;
    // The desktop's answer comes through the event loop.
    int argc = 1;
    char name[] = "test_launcher";
    char *argv[] = {name, nullptr};
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    std::optional<QString> failure;
    launcher.openUrl(QUrl(QStringLiteral("vantreel-no-such-program:x")), [&](const QString &message) { failure = message; });
    // The desktop is asked without waiting for it: the answer comes later.
    EXPECT_FALSE(failure);
    QDeadlineTimer deadline(10000);
    while (!failure && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, QStringLiteral("No program on this computer opens \"vantreel-no-such-program:\" addresses"));
}

TEST(FolderSearchArguments, EmptyFolderGivesNoArguments)
{
    EXPECT_EQ(FolderSearchArguments(QStringLiteral("/usr/bin/catfish"), QString()), QStringList());
    EXPECT_EQ(FolderSearchArguments(QStringLiteral("/usr/bin/kfind"), QString()), QStringList());
    // Only the file name counts, not a folder that happens to share it.
    EXPECT_EQ(FolderSearchArguments(QStringLiteral("/opt/catfish/bin/finder"), QStringLiteral("/a")),
        QStringList{QStringLiteral("/a")});
}

} // namespace

#include "test_launcher.moc"
