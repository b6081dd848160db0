/*
 * Writes each row of a table to a real file in a temporary folder and checks what IsSafeToOpen
 * says of its path. The rows vary name, content and executable bit, so that each of the three can
 * be seen to turn a file down alone. A missing file and a folder must be turned down too.
 */
#include "downloads/SafeToOpen.h"

#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FileCase {
    const char *name;
    QByteArray content;
    bool executableBit;
    bool safe;
};

TEST(SafeToOpen, OnlyFilesTheDesktopShowsMayBeOpened)
{
    // The AppImage row holds plain words, so only its name can count against it, and readme has
    // only its executable bit. The ELF literal is split because \x7f followed by E would be read
    // as one longer hex escape.
    const FileCase cases[] = {
        {"notes.txt", "just words\n", false, true},
        {"report.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", false, true},
        {"photo.png", "\x89PNG\r\n\x1a\n", false, true},
        {"invoicegnp.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c evil\n", false, false},
        {"LOUD.DESKTOP", "[Desktop Entry]\n", false, false},
        {"install.sh", "echo hi\n", false, false},
        {"tool.py", "print(1)\n", false, false},
        {"setup.exe", "MZ\x90\x00", false, false},
        {"package.deb", "!<arch>\ndebian-binary", false, false},
        {"App.AppImage", "anything", false, false},
        {"archive.jar", "PK\x03\x04", false, false},
        {"run.ps1", "Write-Host hi", false, false},
        {"no extension ELF",
            "\x7f"
            "ELF\x02\x01\x01",
            false, false},
        {"no extension script", "#!/bin/sh\necho hi\n", false, false},
        {"readme", "plain words, but the executable bit is set\n", true, false},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const FileCase &c : cases) {
        const QString path = QDir(folder.path()).filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closing flushes the content to disk, so the check below sees the whole file.
        file.close();
        if (c.executableBit)
            file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        EXPECT_EQ(IsSafeToOpen(path), c.safe) << c.name;
    }
    EXPECT_FALSE(IsSafeToOpen(QDir(folder.path()).filePath(QStringLiteral("gone.txt"))));
    EXPECT_FALSE(IsSafeToOpen(folder.path()));
}

} // namespace
