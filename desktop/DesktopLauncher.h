#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The launch bar's way onto the desktop: start a program, open an address in
// the user's own programs, search a folder. None of these reports failure, by
// design: a program that is missing or will not start, or an address nothing
// can open, leaves everything as it was and the button simply does nothing.
// Nor do they wait for what they start.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;

    // Starts the program at absolutePath with these arguments, each handed
    // over as it stands, never through a shell. A relative path does nothing.
    virtual void startProgram(const QString &absolutePath, const QStringList &arguments = {}) = 0;

    // Opens url with the desktop's handler for its scheme (browser, mail
    // program, file manager); throws VantreelError when there is none.
    virtual void openUrl(const QUrl &url) = 0;

    // Opens a file search that starts in folder.
    virtual void searchFolder(const QString &folder) = 0;
};
