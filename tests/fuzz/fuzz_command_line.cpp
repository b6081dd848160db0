// Property: the outcome is one of start, text to print or bad usage, and every address opens from outside and is an argument as given or the absolute path of an existing file it names.
#include "FuzzInput.h"

#include "app/CommandLine.h"
#include "app/OutsideAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// A current folder holding a page, a folder and a file named like a host, so
// that relative paths are made absolute as well as kept.
const QTemporaryDir &currentFolder()
{
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        QDir(made.path()).mkpath(QStringLiteral("docs/old"));
        for (const char *name : {"page.html", "docs/notes.txt", "example.com", "my page#1.html"}) {
            QFile file(made.filePath(QString::fromUtf8(name)));
            (void)file.open(QIODevice::WriteOnly);
        }
        return made;
    }();
    return folder;
}

} // namespace

// Arguments are separated by NUL bytes, as in /proc/PID/cmdline; the first is
// the program's name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList arguments = FuzzInput::text(data, size).split(QChar(u'\0'));
    const QString folder = currentFolder().path();
    const CommandLineOutcome outcome = CommandLine(QStringLiteral("1.0")).Parse(arguments, folder);

    if (outcome.start) {
        FuzzInput::check(outcome.exitStatus == 0 && outcome.standardOutput.isEmpty(), "a start prints no output");
        const QStringList given = arguments.mid(1);
        FuzzInput::check(outcome.start->addresses.size() + outcome.standardError.count(QLatin1Char('\n')) <= given.size(),
            "no more addresses and refusals than arguments", outcome.standardError);
        for (const QString &address : outcome.start->addresses) {
            FuzzInput::check(OutsideAddress::mayOpen(address), "only addresses that open from outside", address);
            if (given.contains(address))
                continue;
            const bool namedByAnArgument = std::any_of(given.begin(), given.end(), [&](const QString &argument) {
                return QDir::cleanPath(folder + QLatin1Char('/') + argument) == address;
            });
            FuzzInput::check(namedByAnArgument && QFileInfo::exists(address) && QDir::cleanPath(address) == address,
                "address is an argument or the file an argument names", address);
        }
    } else if (outcome.exitStatus == 0) {
        FuzzInput::check(!outcome.standardOutput.isEmpty() && outcome.standardError.isEmpty(), "help or version");
    } else {
        FuzzInput::check(outcome.exitStatus == CommandLine::BadUsageStatus && outcome.standardOutput.isEmpty()
                && outcome.standardError.contains(QStringLiteral(" --help")),
            "bad usage says what to try", outcome.standardError);
    }
    return 0;
}
