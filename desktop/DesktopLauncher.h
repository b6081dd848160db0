#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The launch bar's way onto the desktop: start a program, open an address in
// the user's own programs, search a folder. Starting a program reports no
// failure, by design: a program that is missing or will not start leaves
// everything as it was and the button simply does nothing. An address that
// no program takes is reported to the caller. None of them throws, and none
// waits for what it starts or for the desktop's answer.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;

    // Starts the program at absolutePath with these arguments, each handed
    // over as it stands, never through a shell. A relative path does nothing.
    virtual void startProgram(const QString &absolutePath, const QStringList &arguments = {}) = 0;

    // A text for the person saying why an address could not be opened.
    using Failed = std::function<void(const QString &message)>;

    // Opens url with the desktop's handler for its scheme (browser, mail
    // program, file manager). When there is none, failed is told, at once or
    // once the desktop has answered, after this returned.
    virtual void openUrl(const QUrl &url, Failed failed = {}) = 0;

    // Opens a file search that starts in folder.
    virtual void searchFolder(const QString &folder) = 0;
};
