#include "TestUtil.h"

#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr auto Version = "9.8.7";

// A current folder holding a page, a folder, and a file whose name could also
// be read as a host name.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("docs/old")));
        for (const char *name : {"page.html", "docs/notes.txt", "example.com", "my page#1.html"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    CommandLineOutcome Parse(QStringList arguments) const
    {
        arguments.prepend(QStringLiteral("/usr/bin/vantreel"));
        return CommandLine(QString::fromLatin1(Version)).Parse(arguments, folder.path());
    }

    // "@/" stands for the current folder in the expected addresses.
    QStringList Expand(const QStringList &addresses) const
    {
        QStringList expanded;
        for (QString address : addresses)
            expanded.append(address.replace(QStringLiteral("@/"), folder.path() + QLatin1Char('/')));
        return expanded;
    }

    QTemporaryDir folder;
};

struct StartCase {
    const char *what;
    QStringList arguments;
    bool privateBrowsing;
    QStringList addresses;
};

TEST_F(CommandLineTest, ArgumentsBecomeAStartRequest)
{
    const StartCase cases[] = {
        {"nothing: the start page", {}, false, {}},
        {"private alone", {"--private"}, true, {}},
        {"addresses kept as typed, in order",
            {"http://127.0.0.1:8000/a", "example.org", "file:///etc/hosts", "about:blank"}, false,
            {"http://127.0.0.1:8000/a", "example.org", "file:///etc/hosts", "about:blank"}},
        {"option after addresses", {"a.test", "--private", "b.test"}, true, {"a.test", "b.test"}},
        {"relative file made absolute", {"page.html"}, false, {"@/page.html"}},
        {"relative path cleaned", {"./docs/old/../notes.txt"}, false, {"@/docs/notes.txt"}},
        {"name with space and hash", {"my page#1.html"}, false, {"@/my page#1.html"}},
        {"relative folder made absolute", {"docs"}, false, {"@/docs"}},
        {"existing file wins over a host name", {"example.com"}, false, {"@/example.com"}},
        {"missing file kept as typed", {"missing.html", "docs/none.txt"}, false, {"missing.html", "docs/none.txt"}},
        {"absolute path kept", {"/no/such/file.html"}, false, {"/no/such/file.html"}},
        {"empty text kept", {""}, false, {""}},
        {"after --, an option-like text is an address", {"--", "--private", "-x"}, false, {"--private", "-x"}},
    };
    for (const StartCase &test : cases) {
        SCOPED_TRACE(test.what);
        const CommandLineOutcome outcome = Parse(test.arguments);
        ASSERT_TRUE(outcome.start.has_value());
        EXPECT_EQ(outcome.start->privateBrowsing, test.privateBrowsing);
        EXPECT_EQ(outcome.start->addresses, Expand(test.addresses));
        EXPECT_TRUE(outcome.standardOutput.isEmpty());
        EXPECT_TRUE(outcome.standardError.isEmpty());
        EXPECT_EQ(outcome.exitStatus, 0);
    }
}

TEST_F(CommandLineTest, TheEngineIsChosenByName)
{
    using Engine = StartRequest::Engine;
    const struct {
        const char *what;
        QStringList arguments;
        Engine engine;
    } cases[] = {
        {"none named: Qt WebEngine", {"a.test"}, Engine::WebEngine},
        {"webkitgtk", {"--engine=webkitgtk", "a.test"}, Engine::WebKitGtk},
        {"as a separate value, after an address", {"a.test", "--engine", "webkitgtk"}, Engine::WebKitGtk},
        {"webengine named", {"--engine=webengine"}, Engine::WebEngine},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        const CommandLineOutcome outcome = Parse(test.arguments);
        ASSERT_TRUE(outcome.start.has_value());
        EXPECT_EQ(outcome.start->engine, test.engine);
    }
}

// A start leaves out what the browser does not open from outside, and says so
// on stderr, one line each, showing the address as the address box would, so
// that it cannot rewrite the terminal.
TEST_F(CommandLineTest, OnlyWebAddressesAndFilesAreOpened)
{
    const struct {
        const char *what;
        QStringList arguments;
        QStringList addresses;
        QStringList shown;
    } cases[] = {
        {"a script", {"javascript:alert(document.domain)", "a.test"}, {"a.test"},
            {"javascript:alert(document.domain)"}},
        {"content in the address", {"data:text/html,<b>x</b>"}, {}, {"data:text/html,%3Cb%3Ex%3C/b%3E"}},
        {"the browser's own pages", {"vantreel-reader:4f1c", "a.test", " VANTREEL-READER:x"}, {"a.test"},
            {"vantreel-reader:4f1c", " VANTREEL-READER:x"}},
        {"another program's scheme", {"mailto:a@b.test", "view-source:http://a.test/"}, {},
            {"mailto:a@b.test", "view-source:http://a.test/"}},
        {"an existing file whose name reads as a script", {"javascript:x"}, {"@/javascript:x"}, {}},
        {"control characters shown encoded", {"javascript:\x1b[2J"}, {}, {"javascript:%1B[2J"}},
    };
    ASSERT_TRUE(QFile(folder.filePath(QStringLiteral("javascript:x"))).open(QIODevice::WriteOnly));
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        const CommandLineOutcome outcome = Parse(test.arguments);
        ASSERT_TRUE(outcome.start.has_value());
        EXPECT_EQ(outcome.start->addresses, Expand(test.addresses));
        QString notices;
        for (const QString &address : test.shown)
            notices += QStringLiteral("vantreel: not opened, as only web addresses and files are: %1\n").arg(address);
        EXPECT_EQ(outcome.standardError, notices);
        EXPECT_EQ(outcome.exitStatus, 0);
    }
}

struct ExitCase {
    const char *what;
    QStringList arguments;
    int exitStatus;
    const char *inOutput;
    const char *inError;
};

TEST_F(CommandLineTest, HelpVersionAndBadOptionsExitWithoutStarting)
{
    const ExitCase cases[] = {
        {"help", {"--help"}, 0, "Usage: vantreel [options] [ADDRESS|FILE]...", nullptr},
        {"help lists the options", {"--help"}, 0, "--private", nullptr},
        {"short help", {"-h"}, 0, "--version", nullptr},
        {"help wins over addresses", {"http://a.test/", "--help"}, 0, "Usage:", nullptr},
        {"version", {"--version"}, 0, "Vantreel 9.8.7\n", nullptr},
        {"short version", {"-v", "page.html"}, 0, "Vantreel 9.8.7\n", nullptr},
        {"unknown long option", {"--bogus"}, CommandLine::BadUsageStatus, nullptr, "vantreel: Unknown option 'bogus'"},
        {"unknown short option", {"-x", "page.html"}, CommandLine::BadUsageStatus, nullptr, "Unknown option 'x'"},
        {"value given to a flag", {"--private=yes"}, CommandLine::BadUsageStatus, nullptr, "--private"},
        {"bad option beats help", {"--help", "--bogus"}, CommandLine::BadUsageStatus, nullptr, "bogus"},
        {"help names the engines", {"--help"}, 0, "webkitgtk", nullptr},
        {"unknown engine", {"--engine=gecko", "a.test"}, CommandLine::BadUsageStatus, nullptr, "Unknown engine 'gecko'"},
        {"engine without a name", {"--engine"}, CommandLine::BadUsageStatus, nullptr, "engine"},
    };
    for (const ExitCase &test : cases) {
        SCOPED_TRACE(test.what);
        const CommandLineOutcome outcome = Parse(test.arguments);
        EXPECT_FALSE(outcome.start.has_value());
        EXPECT_EQ(outcome.exitStatus, test.exitStatus);
        if (test.inOutput) {
            EXPECT_TRUE(outcome.standardOutput.contains(QString::fromUtf8(test.inOutput)))
                << outcome.standardOutput.toStdString();
            EXPECT_TRUE(outcome.standardError.isEmpty()) << outcome.standardError.toStdString();
        }
        if (test.inError) {
            EXPECT_TRUE(outcome.standardError.contains(QString::fromUtf8(test.inError)))
                << outcome.standardError.toStdString();
            EXPECT_TRUE(outcome.standardError.contains(QStringLiteral("vantreel --help")))
                << outcome.standardError.toStdString();
            EXPECT_TRUE(outcome.standardOutput.isEmpty()) << outcome.standardOutput.toStdString();
        }
    }
}

TEST_F(CommandLineTest, ArgumentsOfDecodesArgvAndStopsAtItsEnd)
{
    char program[] = "vantreel";
    char address[] = "caf\xc3\xa9.html";
    char *argv[] = {program, address, nullptr};
    EXPECT_EQ(ArgumentsOf(2, argv), (QStringList{"vantreel", QStringLiteral("café.html")}));
    EXPECT_EQ(ArgumentsOf(0, argv), QStringList{});
}

} // namespace
