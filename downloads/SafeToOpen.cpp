#include "downloads/SafeToOpen.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace {

// Lower case, without the dot.
const QSet<QString> &RunnableExtensions()
{
    static const QSet<QString> extensions = {
        // Desktop entries and Linux programs, packages and installers
        QStringLiteral("desktop"), QStringLiteral("directory"), QStringLiteral("run"), QStringLiteral("bin"),
        QStringLiteral("elf"), QStringLiteral("out"), QStringLiteral("so"), QStringLiteral("appimage"),
        QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("snap"), QStringLiteral("flatpak"),
        QStringLiteral("flatpakref"), QStringLiteral("flatpakrepo"), QStringLiteral("apk"),
        // Scripts
        QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("ksh"),
        QStringLiteral("csh"), QStringLiteral("tcsh"), QStringLiteral("fish"), QStringLiteral("command"),
        QStringLiteral("py"), QStringLiteral("pyc"), QStringLiteral("pyo"), QStringLiteral("pyw"),
        QStringLiteral("pyz"), QStringLiteral("pl"), QStringLiteral("pm"), QStringLiteral("rb"),
        QStringLiteral("php"), QStringLiteral("lua"), QStringLiteral("tcl"), QStringLiteral("awk"),
        QStringLiteral("js"), QStringLiteral("mjs"), QStringLiteral("cjs"), QStringLiteral("jse"),
        QStringLiteral("jar"), QStringLiteral("jnlp"),
        // Windows programs and scripts, which Wine or Mono may run
        QStringLiteral("exe"), QStringLiteral("msi"), QStringLiteral("msp"), QStringLiteral("com"),
        QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("ps1"), QStringLiteral("psm1"), QStringLiteral("vbs"), QStringLiteral("vbe"),
        QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("hta"), QStringLiteral("lnk"),
        QStringLiteral("reg"), QStringLiteral("cpl"), QStringLiteral("dll"),
    };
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
    return start.startsWith("#!") || start == "\x7f" "ELF";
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
