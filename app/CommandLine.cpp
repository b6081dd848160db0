/*
 * Turns the program's arguments into either a request to start or texts and a status to exit with.
 * Parse settles syntax errors, help and version first, and only then builds the request from the
 * engine choice and the addresses. ArgumentsOf prepares its input from argv and PrintOutcome
 * delivers its result. Parse itself neither prints nor exits, so the caller decides what follows.
 */
#include "app/CommandLine.h"

#include "app/OutsideAddress.h"
#include "common/ProgramName.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace {

const QString DefaultProgramName = QStringLiteral("vantreel");

// A path that exists is a file to open, even when it could also read as a
// host name ("example.com" in the current folder); anything else is left to
// the address rules, which know URLs and absolute paths.
QString OpenableText(const QString &argument, const QDir &currentFolder)
{
    // Empty text names no file and an absolute path needs no folder to resolve it, so neither is
    // looked up.
    if (argument.isEmpty() || QDir::isAbsolutePath(argument))
        return argument;
    const QFileInfo file(currentFolder, argument);
    if (!file.exists())
        return argument;
    // With /home/u/docs as the current folder, an existing "../a.html" becomes "/home/u/a.html".
    return QDir::cleanPath(file.absoluteFilePath());
}

} // namespace

CommandLine::CommandLine(QString version)
    : version(std::move(version))
{ }

CommandLineOutcome CommandLine::Parse(const QStringList &arguments, const QString &currentFolder) const
{
    // Messages name the program as it was started, without its folder: "/usr/bin/vantreel" gives
    // "vantreel".
    const QString programName = arguments.isEmpty() || arguments.first().isEmpty()
        ? DefaultProgramName
        : QFileInfo(arguments.first()).fileName();
    QStringList programAndArguments = arguments;
    // The parser takes the first entry as the program's name, so an empty list must be given one.
    if (programAndArguments.isEmpty())
        programAndArguments.append(programName);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(ProgramName) + QStringLiteral(", a small desktop web browser."));
    const QCommandLineOption privateOption(QStringLiteral("private"),
        QStringLiteral("Browse privately: keep no cookies, cache or site data, and write nothing to disk."));
    const QCommandLineOption engineOption(QStringLiteral("engine"),
        QStringLiteral("The web engine for the pages: webengine (Qt WebEngine, the default) or webkitgtk (WebKitGTK, "
                       "on X11 only)."),
        QStringLiteral("NAME"), QStringLiteral("webengine"));
    // Help and version are ordinary options here: parse() only records them, where process() would
    // print and exit by itself.
    const QCommandLineOption helpOption(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(
        {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and exit."));
    parser.addOption(privateOption);
    parser.addOption(engineOption);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument(QStringLiteral("addresses"),
        QStringLiteral("Web addresses or files to open: the first in the first window, each further one in a window "
                       "of its own. Without any, the start page opens."),
        QStringLiteral("[ADDRESS|FILE]..."));

    CommandLineOutcome outcome;
    if (!parser.parse(programAndArguments)) {
        // Both texts go in with one arg() call, so a "%1" typed by the person and quoted in the
        // parser's error is not filled in as a placeholder.
        outcome.standardError
            = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(programName, parser.errorText());
        outcome.exitStatus = BadUsageStatus;
        return outcome;
    }
    // Checked before the engine's name, so "--help --engine=other" still prints the help with
    // status 0.
    if (parser.isSet(helpOption)) {
        // Without an application object Qt cannot know the program's name.
        outcome.standardOutput = parser.helpText().replace(QStringLiteral("<executable_name>"), programName);
        return outcome;
    }
    if (parser.isSet(versionOption)) {
        outcome.standardOutput = QStringLiteral("%1 %2\n").arg(QString::fromLatin1(ProgramName), version);
        return outcome;
    }

    StartRequest request;
    request.privateBrowsing = parser.isSet(privateOption);
    // Without the option, value() gives the default "webengine"; given twice, the last one counts.
    // The comparison is case-sensitive, so "WebKitGTK" ends in the error below.
    if (const QString engine = parser.value(engineOption); engine == QLatin1String("webkitgtk")) {
        request.engine = StartRequest::Engine::WebKitGtk;
    } else if (engine != QLatin1String("webengine")) {
        outcome.standardError = QStringLiteral("%1: Unknown engine '%2': webengine or webkitgtk\nTry '%1 --help' for "
                                               "more information.\n")
                                    .arg(programName, engine);
        outcome.exitStatus = BadUsageStatus;
        return outcome;
    }
    const QDir folder(currentFolder);
    for (const QString &argument : parser.positionalArguments()) {
        // A refused address adds a line to the error text but does not stop the start: the status
        // stays 0, and if all are refused the request has no addresses, the same as when none were
        // given.
        if (const QString text = OpenableText(argument, folder); OutsideAddress::mayOpen(text))
            request.addresses.append(text);
        else
            outcome.standardError += OutsideAddress::refusedNotice(text) + QLatin1Char('\n');
    }
    outcome.start = std::move(request);
    return outcome;
}

QStringList ArgumentsOf(int argc, char **argv)
{
    QStringList arguments;
    // Stops at argc or at a null entry, whichever comes first.
    for (int index = 0; index < argc && argv[index]; ++index)
        arguments.append(QFile::decodeName(argv[index]));
    return arguments;
}

int PrintOutcome(const CommandLineOutcome &outcome)
{
    if (!outcome.standardOutput.isEmpty())
        std::fputs(outcome.standardOutput.toLocal8Bit().constData(), stdout);
    if (!outcome.standardError.isEmpty())
        std::fputs(outcome.standardError.toLocal8Bit().constData(), stderr);
    // Standard output may be buffered; flushing puts the text out before the caller acts on the
    // status.
    std::fflush(stdout);
    return outcome.exitStatus;
}
