#pragma once

#include "TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

// Qt SQL loads its SQLite driver as a plug-in, which needs an application
// object; GoogleTest's main makes none.
inline QCoreApplication &StoreTestApplication()
{
    static int argc = 1;
    static char name[] = "store_test";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at exit Qt SQL's own globals may already be gone.
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    return *app;
}

// The files a folder holds, by name.
inline QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
