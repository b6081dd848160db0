#include "TestUtil.h"

#include "app/ProgramStorage.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// What Qt's own widgets remember (the file dialog's recent folders) is never
// written where a private run would leave it behind, and otherwise lives
// beside the engine's profile, not in the desktop-wide QtProject.conf.
TEST(ProgramStorage, QtsOwnSettingsStayWithTheProgram)
{
    const auto whereQtWrites = [] { return QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(); };
    const QString desktopWide = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    {
        const ProgramStorage storage(ProgramStorage::Kind::Private);
        const QString privatePlace = whereQtWrites();
        EXPECT_FALSE(privatePlace.startsWith(desktopWide)) << privatePlace.toStdString();
        EXPECT_FALSE(privatePlace.startsWith(QDir::homePath())) << privatePlace.toStdString();
    }
    const ProgramStorage storage(ProgramStorage::Kind::Persistent);
    EXPECT_TRUE(whereQtWrites().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)))
        << whereQtWrites().toStdString();
}

} // namespace
