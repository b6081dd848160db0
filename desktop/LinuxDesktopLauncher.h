#pragma once

#include "desktop/DesktopLauncher.h"

// The arguments that make the file-search tool at toolPath open on folder.
// The tools disagree: catfish, gnome-search-tool and mate-search-tool want
// "--path=FOLDER"; kfind, searchmonkey and anything not known take the folder
// as a plain argument. Known tools are recognised by file name alone. An
// empty folder gives no arguments, so the tool opens where it likes.
QStringList FolderSearchArguments(const QString &toolPath, const QString &folder);

// DesktopLauncher on a Linux desktop. Programs are started detached by
// QProcess straight from their path (no shell, no PATH search), in a session
// of their own, with the browser's environment, stdin on /dev/null and
// stdout/stderr shared with the browser; QProcess's double fork means they
// outlive the browser and are never its zombies. Addresses go to
// QDesktopServices (xdg-open and the portal behind it).
class LinuxDesktopLauncher final : public DesktopLauncher {
public:
    // folderSearchProgram is the absolute path of the desktop's file-search
    // tool, fixed at build time; empty when there is none, in which case
    // searchFolder() shows the folder in the file manager instead.
    explicit LinuxDesktopLauncher(QString folderSearchProgram = {});

    void startProgram(const QString &absolutePath, const QStringList &arguments = {}) override;
    void openUrl(const QUrl &url, Failed failed = {}) override;
    void searchFolder(const QString &folder) override;

private:
    QString m_folderSearchProgram;
};
