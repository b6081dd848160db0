#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the person asked for when starting the browser: the addresses and
// files to open, in the order given (none: the start page), and whether to
// browse privately, with an engine profile that keeps nothing, and the web
// engine to run the pages on.
struct StartRequest {
    enum class Engine { WebEngine, WebKitGtk };

    bool privateBrowsing = false;
    Engine engine = Engine::WebEngine;
    QStringList addresses;

    bool operator==(const StartRequest &) const = default;
};

// The answer to a command line: either a request to start the browser, or
// the text to print and the status to exit with (help, version, bad option).
// A start prints its standard error too: the addresses it left out.
struct CommandLineOutcome {
    std::optional<StartRequest> start;
    QString standardOutput;
    QString standardError;
    int exitStatus = 0;
};

// Reads `vantreel [--private] [--engine=NAME] [ADDRESS|FILE]...` with --help and --version.
// Needs no application object, so that help, version and a bad option are
// answered before the engine starts or a display is opened. A relative path
// that names an existing file or folder is made absolute against the current
// folder; any other text is kept as typed, for the address box's rules to judge,
// except an address that OutsideAddress does not open, which is left out with a
// line in the outcome's standard error.
class CommandLine final {
public:
    static constexpr int BadUsageStatus = 2;

    explicit CommandLine(QString version);

    // arguments holds the program name first, as argv does.
    CommandLineOutcome Parse(const QStringList &arguments, const QString &currentFolder) const;

private:
    QString version;
};

// argv as Qt strings, decoded the way the system encodes file names.
QStringList ArgumentsOf(int argc, char **argv);

// Prints the outcome's texts to standard output and standard error and
// returns its exit status.
int PrintOutcome(const CommandLineOutcome &outcome);
