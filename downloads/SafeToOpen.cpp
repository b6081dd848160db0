#include "downloads/SafeToOpen.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace {

// Lower case, without the dot.
const QSet<QString> &RunnableExtensions()
{
    static const QSet<QString> extensions = [] {
        const QString groups[] = {
            // Desktop entries and Linux programs, packages and installers
            QStringLiteral("desktop directory run bin elf out so appimage deb rpm snap flatpak flatpakref "
                           "flatpakrepo apk"),
            // Scripts
            QStringLiteral("sh bash zsh ksh csh tcsh fish command py pyc pyo pyw pyz pl pm rb php lua tcl awk "
                           "js mjs cjs jse jar jnlp"),
            // Windows programs and scripts, which Wine or Mono may run
            QStringLiteral("exe msi msp com scr pif bat cmd ps1 psm1 vbs vbe wsf wsh hta lnk reg cpl dll"),
        };
        QSet<QString> all;
        for (const QString &group : groups) {
            for (const QString &extension : group.split(QLatin1Char(' ')))
                all.insert(extension);
        }
        return all;
    }();
    return extensions;
}

// Types the desktop runs, and those their own types derive from (a shell
// script is also an application/x-executable in the shared MIME database).
const QStringList RunnableTypes = {
    QStringLiteral("application/x-executable"),
    QStringLiteral("application/x-sharedlib"),
    QStringLiteral("application/x-desktop"),
    QStringLiteral("application/x-shellscript"),
    QStringLiteral("application/x-ms-dos-executable"),
    QStringLiteral("application/x-msdownload"),
    QStringLiteral("application/x-msi"),
    QStringLiteral("application/vnd.debian.binary-package"),
    QStringLiteral("application/x-rpm"),
    QStringLiteral("application/x-java-archive"),
    QStringLiteral("application/x-java-jnlp-file"),
    QStringLiteral("application/vnd.appimage"),
    QStringLiteral("application/x-iso9660-appimage"),
    QStringLiteral("application/javascript"),
    QStringLiteral("text/javascript"),
    QStringLiteral("text/x-python"),
    QStringLiteral("text/x-python3"),
    QStringLiteral("application/x-perl"),
    QStringLiteral("application/x-ruby"),
};

bool StartsAsProgram(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable now: no telling what it is
    const QByteArray start = file.read(4);
    return start.startsWith("#!")
        || start
        == "\x7f"
           "ELF";
}

} // namespace

bool IsSafeToOpen(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.isExecutable())
        return false;
    if (RunnableExtensions().contains(file.suffix().toLower()))
        return false;
    if (StartsAsProgram(path))
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const QString &runnable : RunnableTypes) {
        if (type.inherits(runnable))
            return false;
    }
    return true;
}
