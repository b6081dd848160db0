/*
 * Points Qt's user-scope settings, native and INI alike, at one folder; setPath does not affect
 * existing QSettings objects, so construct this before any of them.
 */
#include "app/ProgramStorage.h"

#include <QSettings>
#include <QStandardPaths>

ProgramStorage::ProgramStorage(Kind kind)
{
    QString folder;
    if (kind == Kind::Private) {
        m_privateFolder = std::make_unique<QTemporaryDir>();
        folder = m_privateFolder->path();
    } else {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/settings");
    }
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}
