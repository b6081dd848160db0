#include "desktop/LinuxDesktopLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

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

    // The path has a '/', so QProcess executes exactly that file (no PATH
    // search) with execv(), which unlike execvp() never hands a file the
    // kernel refuses to /bin/sh. A missing or non-executable file makes the
    // start fail, and that is ignored as documented.
    QProcess process;
    process.setProgram(absolutePath);
    process.setArguments(arguments);
    // Nothing the program could read from belongs to it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.startDetached();
}

namespace {

// Files, web pages and mail always have somewhere to go on a desktop; for any
// other scheme the desktop is asked first whether a program takes it.
bool needsHandlerQuery(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return !(scheme.isEmpty() || scheme == QLatin1String("file") || scheme == QLatin1String("http")
        || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

} // namespace

void LinuxDesktopLauncher::openUrl(const QUrl &url, Failed failed)
{
    // A link no program of the desktop takes would otherwise go nowhere
    // without a word.
    const auto open = [url, failed](bool hasHandler) {
        if (hasHandler && QDesktopServices::openUrl(url))
            return;
        if (failed)
            failed(QStringLiteral("No program on this computer opens \"%1:\" addresses").arg(url.scheme()));
    };
    if (!needsHandlerQuery(url))
        return open(true);
    // xdg-mime is asked without waiting for it. When it cannot be asked or
    // does not answer in time, xdg-open finds out for itself.
    auto *query = new QProcess;
    query->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(query, &QProcess::finished, query, [query, open](int, QProcess::ExitStatus status) {
        query->deleteLater();
        open(status != QProcess::NormalExit || !query->readAllStandardOutput().trimmed().isEmpty());
    });
    QObject::connect(query, &QProcess::errorOccurred, query, [query, open](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        query->deleteLater();
        open(true);
    });
    QTimer::singleShot(3000, query, [query] { query->kill(); });
    query->start(QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + url.scheme().toLower()});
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
