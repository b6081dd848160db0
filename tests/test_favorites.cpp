#include "StoreTestSupport.h"

#include "store/BrowserStore.h"
#include "store/NetscapeBookmarks.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A tree as indented lines: "Folder/" for a folder, "Name <address>" for an entry.
QStringList Outline(const BookmarkItem &folder, int level = 0)
{
    QStringList lines;
    for (const BookmarkItem &item : folder.children) {
        const QString indent(2 * level, QChar(' '));
        if (item.folder) {
            lines.append(indent + item.name + "/");
            lines += Outline(item, level + 1);
        } else {
            lines.append(indent + item.name + " <" + item.url.toString() + ">");
        }
    }
    return lines;
}

QByteArray BookmarkFile(const char *name)
{
    QFile file(QStringLiteral(VANTREEL_BOOKMARK_FILES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class Favorites : public testing::Test {
protected:
    void SetUp() override { StoreTestApplication(); }
    std::unique_ptr<BrowserStore> open()
    {
        return std::make_unique<BrowserStore>(BrowserStore::Kind::Kept, m_folder.path());
    }
    QTemporaryDir m_folder;
};

TEST_F(Favorites, AddRenameMoveDeleteAndUndoAreKept)
{
    qint64 work = 0, news = 0, paper = 0, tools = 0;
    {
        auto store = open();
        FavoritesStore &favorites = store->favorites();
        work = favorites.addFolder(FavoritesStore::RootId, "Work");
        tools = favorites.addFolder(work, "Tools");
        news = favorites.addFavorite(FavoritesStore::RootId, "News", QUrl("https://news.example/"));
        paper = favorites.addFavorite(FavoritesStore::RootId, "Paper", QUrl("https://paper.example/"), 0);
        favorites.addFavorite(tools, "Compiler", QUrl("https://gcc.example/"));
        EXPECT_EQ(favorites.addFavorite(news, "Not a folder", QUrl("https://x.example/")), 0);
        EXPECT_EQ(Outline(favorites.tree()),
            (QStringList{"Paper <https://paper.example/>", "Work/", "  Tools/", "    Compiler <https://gcc.example/>",
                "News <https://news.example/>"}));

        EXPECT_TRUE(favorites.rename(news, "Daily news"));
        EXPECT_TRUE(favorites.move(paper, tools, 0));
        EXPECT_TRUE(favorites.move(news, FavoritesStore::RootId, 0));
        // A folder cannot go into itself or below itself.
        EXPECT_FALSE(favorites.move(work, tools));
        EXPECT_FALSE(favorites.move(work, work));
    }
    const QStringList moved = {"Daily news <https://news.example/>", "Work/", "  Tools/",
        "    Paper <https://paper.example/>", "    Compiler <https://gcc.example/>"};
    {
        auto store = open();
        FavoritesStore &favorites = store->favorites();
        EXPECT_EQ(Outline(favorites.tree()), moved);
        // Within one folder, a position counts as before the move.
        EXPECT_TRUE(favorites.move(news, FavoritesStore::RootId, 2));
        EXPECT_EQ(Outline(favorites.tree()).first(), "Work/");
        EXPECT_TRUE(favorites.move(news, FavoritesStore::RootId, 0));

        EXPECT_FALSE(favorites.canUndoRemove());
        EXPECT_TRUE(favorites.remove(work));
        EXPECT_EQ(Outline(favorites.tree()), QStringList{"Daily news <https://news.example/>"});
        EXPECT_FALSE(favorites.contains(QUrl("https://gcc.example/")));
        EXPECT_TRUE(favorites.canUndoRemove());
        EXPECT_TRUE(favorites.undoRemove());
        EXPECT_FALSE(favorites.canUndoRemove());
        EXPECT_EQ(Outline(favorites.tree()), moved);
        // Only the last removal comes back.
        favorites.remove(paper);
        favorites.remove(news);
        favorites.undoRemove();
        EXPECT_FALSE(favorites.undoRemove());
    }
    auto store = open();
    EXPECT_EQ(Outline(store->favorites().tree()),
        (QStringList{
            "Daily news <https://news.example/>", "Work/", "  Tools/", "    Compiler <https://gcc.example/>"}));
}

TEST_F(Favorites, ExportThenImportGivesTheSameTree)
{
    auto store = open();
    FavoritesStore &favorites = store->favorites();
    const qint64 folder = favorites.addFolder(FavoritesStore::RootId, "Fish & <Chips> \"quoted\"");
    const qint64 inner = favorites.addFolder(folder, "Inner");
    favorites.addFavorite(inner, "Ünïcödé 名前 עברית", QUrl("https://例え.jp/パス?q=a&b=\"c\""));
    favorites.addFolder(folder, "Empty");
    favorites.addFavorite(FavoritesStore::RootId, "Plain", QUrl("http://plain.example:8080/a%20b#frag"));
    favorites.addFavorite(FavoritesStore::RootId, "", QUrl("file:///tmp/x.html"));

    const BookmarkImport back = ImportNetscapeBookmarks(ExportNetscapeBookmarks(favorites.tree()));
    EXPECT_EQ(Outline(back.root), Outline(favorites.tree()));
    EXPECT_EQ(back.root.children[0].children[0].children[0].url, QUrl("https://例え.jp/パス?q=a&b=\"c\""));
    EXPECT_EQ(back.kept, 3);
    EXPECT_FALSE(back.truncated);

    // Imported into another store, the whole tree arrives under the folder given.
    const qint64 target = favorites.addFolder(FavoritesStore::RootId, "Imported");
    EXPECT_EQ(favorites.addTree(target, back.root), 6);
    const BookmarkItem importedTree = favorites.tree().children.back();
    EXPECT_EQ(importedTree.name, "Imported");
    EXPECT_EQ(Outline(importedTree), Outline(back.root));
}

// An address is kept in the form it reads back as: written to a file and
// read again it is the same address, whatever form the file gave it in
// ("#" inside a fragment is read as is but written as "%23"). So is a name.
TEST_F(Favorites, AddressesAndNamesReadBackAsTheyWereRead)
{
    for (const char *href : {"ftp://ftp.example/de###bian/", "https://a.example/p#x#y",
             "https://a.example/a%20b?q=c+d&e=%26", "https://例え.jp/パス", "http://h.example/%7Euser/%2F"}) {
        SCOPED_TRACE(href);
        const BookmarkImport read = ImportNetscapeBookmarks(QByteArray("<DL><DT><A HREF=\"") + href + "\">x</A>");
        ASSERT_EQ(read.kept, 1);
        const BookmarkImport back = ImportNetscapeBookmarks(ExportNetscapeBookmarks(read.root));
        ASSERT_EQ(back.kept, 1);
        EXPECT_EQ(back.root.children[0].url, read.root.children[0].url)
            << back.root.children[0].url.toString().toStdString();
    }
    // A name cut to the longest kept ends without the space it was cut at.
    const QString name = QString(BookmarkLimits::MaxNameLength - 1, QChar('n')) + " tail";
    EXPECT_EQ(CleanBookmarkName(name), QString(BookmarkLimits::MaxNameLength - 1, QChar('n')));
    EXPECT_EQ(CleanBookmarkName(CleanBookmarkName(name)), CleanBookmarkName(name));
}

// Files as the two browsers people come from export them; the fuzz target
// starts from the same files.
TEST_F(Favorites, ExportedFilesKeepFoldersNamesAndAddresses)
{
    const struct {
        const char *file;
        QStringList outline;
        int dropped;
    } cases[] = {
        {"chromium.html",
            {
                "Bookmarks bar/",
                "  Debian -- The Universal Operating System <https://www.debian.org/>",
                "  Reading/",
                "    LWN.net <https://lwn.net/>",
                "    Café & Co <3 <https://example.org/café?q=1&r=2>",
                "    Empty/",
                "Other bookmarks/",
                "  Debian FTP <ftp://ftp.debian.org/debian/>",
                "  Notes <file:///home/me/notes.html>",
            },
            1}, // the javascript: bookmarklet
        {"firefox.html",
            {
                "Mozilla <https://www.mozilla.org/en-US/>",
                "Recipes/",
                "  Soup & bread <https://cooking.example/soup>",
                "Bookmarks Toolbar/",
                "  Wikipedia <https://en.wikipedia.org/wiki/Main_Page>",
                "  Nested/",
                "    Old txt.exe <http://old.example/>", // the right-to-left override is gone
                "Other Bookmarks/",
            },
            2}, // place: and data:
    };
    for (const auto &c : cases) {
        const BookmarkImport read = ImportNetscapeBookmarks(BookmarkFile(c.file));
        EXPECT_EQ(Outline(read.root), c.outline) << c.file;
        EXPECT_EQ(read.dropped, c.dropped) << c.file;
    }

    // The dates a file gives are kept, a folder's and an entry's.
    const BookmarkImport chromium = ImportNetscapeBookmarks(BookmarkFile("chromium.html"));
    ASSERT_FALSE(chromium.root.children.empty());
    ASSERT_FALSE(chromium.root.children[0].children.empty());
    EXPECT_EQ(chromium.root.children[0].added, QDateTime::fromSecsSinceEpoch(1700000000));
    EXPECT_EQ(chromium.root.children[0].children[0].added, QDateTime::fromSecsSinceEpoch(1700000100));
}

// A file from outside: whatever it holds, reading it ends soon, keeps only
// addresses to follow and clean names, and stays within the caps.
TEST_F(Favorites, HostileFilesAreReadWithinBounds)
{
    QByteArray deep = "<DL>";
    for (int i = 0; i < 20000; ++i)
        deep += "<DT><H3>f</H3><DL><p>";
    deep += "<DT><A HREF=\"https://deep.example/\">deep</A>";
    QByteArray many = "<DL>";
    for (int i = 0; i < BookmarkLimits::MaxItems + 10; ++i)
        many += "<DT><A HREF=\"https://m.example/" + QByteArray::number(i) + "\">m</A>\n";
    const struct {
        const char *name;
        QByteArray file;
        QStringList outline;
        bool truncated;
    } cases[] = {
        {"broken markup", "<DL><DT><A HREF='https://a.example/'>A<DT><H3>F<DL><A HREF=https://b.example/>B</DL></DT>",
            {"A <https://a.example/>", "F/", "  B <https://b.example/>"}, false},
        {"unsafe addresses",
            "<DL><A HREF=' JAVASCRIPT:alert(1)'>j</A><A HREF='data:text/html,x'>d</A><A HREF='vbscript:x'>v</A>"
            "<A HREF='http://'>no host</A><A HREF='https://ok.example/'>ok</A>",
            {"ok <https://ok.example/>"}, false},
        {"controls and bidi in names",
            "<DL><DT><H3>a\x01\x1b[31m\xe2\x80\xae"
            "b</H3><DL><A HREF='https://x.example/'>\xe2\x81\xa6x\ty\r\nz</A>",
            {"a[31mb/", "  x y z <https://x.example/>"}, false},
        {"not a bookmark file", "\x00\xff\xfe garbage <<<>>> &#0; &#xD800;", {}, false},
        {"huge file", QByteArray(BookmarkLimits::MaxFileBytes + 1, 'a'), {}, true},
        {"too many entries", many, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BookmarkImport read = ImportNetscapeBookmarks(c.file);
        if (QString(c.name) != "too many entries")
            EXPECT_EQ(Outline(read.root), c.outline);
        else
            EXPECT_EQ(read.kept, BookmarkLimits::MaxItems);
        EXPECT_EQ(read.truncated, c.truncated);
    }

    const BookmarkImport read = ImportNetscapeBookmarks(deep);
    int depth = 0;
    const BookmarkItem *folder = &read.root;
    while (!folder->children.empty() && folder->children.front().folder) {
        folder = &folder->children.front();
        ++depth;
    }
    EXPECT_LE(depth, BookmarkLimits::MaxDepth + 1);
    EXPECT_TRUE(read.truncated);
}

} // namespace
