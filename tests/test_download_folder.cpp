#include "downloads/DownloadFolder.h"

#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Each case runs with HOME and XDG_CONFIG_HOME in a temporary folder, and
// with the working directory elsewhere, so that landing there shows.
class DownloadFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && config.isValid() && working.isValid());
        saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")};
        savedWorking = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        ASSERT_TRUE(QDir::setCurrent(working.path()));
    }
    void TearDown() override
    {
        qputenv("HOME", saved.first);
        qputenv("XDG_CONFIG_HOME", saved.second);
        QDir::setCurrent(savedWorking);
    }
    void userDirs(const QByteArray &downloadLine)
    {
        QFile file(QDir(config.path()).filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + downloadLine + "\n");
    }
    QString inHome(const QString &name) const { return QDir(home.path()).filePath(name); }

    QTemporaryDir home, config, working;
    std::pair<QByteArray, QByteArray> saved;
    QString savedWorking;
};

TEST_F(DownloadFolderTest, TheNamedFolderIsMadeWhenMissing)
{
    userDirs("XDG_DOWNLOAD_DIR=\"$HOME/Fetched files\"");
    ASSERT_FALSE(QFileInfo::exists(inHome(QStringLiteral("Fetched files"))));
    EXPECT_EQ(DownloadFolder(), inHome(QStringLiteral("Fetched files")));
    EXPECT_TRUE(QFileInfo(inHome(QStringLiteral("Fetched files"))).isDir());
}

TEST_F(DownloadFolderTest, WithoutUserDirsItIsDownloadsInHome)
{
    EXPECT_EQ(DownloadFolder(), inHome(QStringLiteral("Downloads")));
    EXPECT_TRUE(QFileInfo(inHome(QStringLiteral("Downloads"))).isDir());
}

TEST_F(DownloadFolderTest, AFolderThatCannotBeMadeGivesHome)
{
    QFile blocker(inHome(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    userDirs("XDG_DOWNLOAD_DIR=\"$HOME/a file/Downloads\"");
    EXPECT_EQ(DownloadFolder(), home.path());
}

TEST_F(DownloadFolderTest, NeverTheWorkingDirectory)
{
    for (const QByteArray &line : {QByteArray("XDG_DOWNLOAD_DIR=\"relative\""), QByteArray("XDG_DOWNLOAD_DIR=\"\"")}) {
        userDirs(line);
        const QString folder = DownloadFolder();
        EXPECT_TRUE(QDir::isAbsolutePath(folder)) << line.toStdString();
        EXPECT_NE(QDir(folder).canonicalPath(), QDir(working.path()).canonicalPath()) << line.toStdString();
        EXPECT_TRUE(QDir(working.path()).isEmpty()) << line.toStdString();
    }
}

TEST_F(DownloadFolderTest, SaveFolderProblemIsSaidBeforeTheDownloadStarts)
{
    QFile file(inHome(QStringLiteral("a file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString path;
        qint64 bytes;
        QString problem; // the start of the sentence; empty for none
    } cases[] = {
        {inHome(QStringLiteral("blob.dat")), 1024, {}},
        {inHome(QStringLiteral("blob.dat")), -1, {}},
        {inHome(QStringLiteral("missing/blob.dat")), 1024, QStringLiteral("The folder %1 does not exist.")
                                                                .arg(inHome(QStringLiteral("missing")))},
        {inHome(QStringLiteral("a file/blob.dat")), 1024, QStringLiteral("%1 is not a folder.")
                                                              .arg(inHome(QStringLiteral("a file")))},
        // Read-only for every user, root included.
        {QStringLiteral("/proc/blob.dat"), 1024, QStringLiteral("Vantreel cannot save files in the folder /proc.")},
        {inHome(QStringLiteral("blob.dat")), std::numeric_limits<qint64>::max() / 2,
            QStringLiteral("The folder %1 has room for ").arg(home.path())},
    };
    for (const auto &c : cases) {
        const QString problem = SaveFolderProblem(c.path, c.bytes);
        if (c.problem.isEmpty())
            EXPECT_TRUE(problem.isEmpty()) << c.path.toStdString() << ": " << problem.toStdString();
        else
            EXPECT_TRUE(problem.startsWith(c.problem)) << c.path.toStdString() << ": " << problem.toStdString();
    }
    // The check leaves nothing behind.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("a file")});
}

} // namespace
