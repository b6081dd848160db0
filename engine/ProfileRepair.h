#pragma once

#include <QString>
#include <QStringList>

// Files of the engine's profile that the engine itself does not get over when
// they are damaged (cut short by a full disk or a crash, overwritten): with a
// damaged cookie database Chromium keeps no cookie at all, not even for the
// run, so no site can sign in. Site storage needs nothing: Chromium rebuilds
// a damaged one by itself.
//
// Call before the engine opens the profile in storageFolder. A damaged cookie
// database is renamed (with its journal) to "Cookies.damaged-<time>" beside
// it, so that the engine starts a new one; the person is told in the returned
// sentences, one per file set aside (none when all was well). A database
// that SQLite merely cannot read now (locked, no permission) is left alone.
QStringList SetAsideDamagedProfileFiles(const QString &storageFolder);
