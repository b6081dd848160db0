#include "StoreTestSupport.h"

#include "store/BrowserStore.h"
#include "store/NetscapeBookmarks.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A tree as indented lines: "Folder/" for a folder, "Name <address>" for an
// entry, "--" for a separator.
QStringList Outline(const BookmarkItem &folder, int level = 0)
{
    QStringList lines;
    for (const BookmarkItem &item : folder.children) {
        const QString indent(2 * level, QChar(' '));
        if (item.separator) {
            lines.append(indent + "--");
        } else if (item.folder) {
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
                "--",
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

// One of each part a bookmark file carries, as written by hand in
// every_part.html: each is read, kept by the store across a restart, written
// back out, and read again the same.
TEST_F(Favorites, EveryPartOfABookmarkFileSurvivesTheRoundTrip)
{
    const BookmarkImport read = ImportNetscapeBookmarks(BookmarkFile("every_part.html"));
    ASSERT_EQ(Outline(read.root),
        (QStringList{"Toolbar/", "  News <https://news.example/>", "  --", "  No date <https://nodate.example/>", "--",
            "Plain folder/", "  Plain <https://plain.example/>"}));
    const BookmarkItem &toolbar = read.root.children[0];
    const BookmarkItem &news = toolbar.children[0];
    const BookmarkItem &noDate = toolbar.children[2];
    const BookmarkItem &plainFolder = read.root.children[2];
    const struct {
        const char *part;
        bool holds;
    } parts[] = {
        {"the toolbar folder's mark", toolbar.toolbar && !plainFolder.toolbar},
        {"a folder's description", toolbar.description == "Shown on the bar"},
        {"an entry's description", news.description == "Read every morning & evening"},
        {"no description where none is given", noDate.description.isEmpty() && plainFolder.description.isEmpty()},
        {"a keyword", news.keyword == "n" && noDate.keyword.isEmpty()},
        {"a separator", toolbar.children[1].separator && read.root.children[1].separator},
        {"a date", news.added == QDateTime::fromSecsSinceEpoch(1700000100)},
        {"no date where none is given", !noDate.added.isValid() && !plainFolder.added.isValid()},
    };
    for (const auto &part : parts)
        EXPECT_TRUE(part.holds) << part.part;

    const QByteArray exported = ExportNetscapeBookmarks(read.root);
    for (const char *written : {"PERSONAL_TOOLBAR_FOLDER=\"true\">Toolbar</H3>", "<DD>Shown on the bar\n",
             "<DD>Read every morning &amp; evening\n", "SHORTCUTURL=\"n\">News</A>", "<HR>\n",
             "<DT><A HREF=\"https://nodate.example/\">No date</A>", "<DT><H3>Plain folder</H3>"})
        EXPECT_TRUE(exported.contains(written)) << written << "\n" << exported.toStdString();
    const BookmarkImport again = ImportNetscapeBookmarks(exported);
    EXPECT_TRUE(again.root == read.root) << exported.toStdString();
    EXPECT_EQ(again.dropped, 0);

    // Through the store and a restart: the same tree, unknown dates still unknown.
    {
        auto store = open();
        EXPECT_EQ(store->favorites().addTree(FavoritesStore::RootId, read.root), 7);
    }
    auto store = open();
    EXPECT_TRUE(store->favorites().tree() == read.root);
    const BookmarkImport fromStore = ImportNetscapeBookmarks(ExportNetscapeBookmarks(store->favorites().tree()));
    EXPECT_TRUE(fromStore.root == read.root);
}

// Each link left out is counted under its own reason, for the person to be told.
TEST_F(Favorites, LinksLeftOutAreCountedByReason)
{
    const struct {
        const char *href;
        LeftOutLink why;
    } cases[] = {
        {"", LeftOutLink::WithoutAddress},
        {"  \t ", LeftOutLink::WithoutAddress},
        {"javascript:alert(1)", LeftOutLink::ScriptOrData},
        {" JavaScript:void(0)", LeftOutLink::ScriptOrData},
        {"java\tscript:alert(1)", LeftOutLink::ScriptOrData},
        {"vbscript:msgbox", LeftOutLink::ScriptOrData},
        {"DATA:text/html,<b>x</b>", LeftOutLink::ScriptOrData},
        {"place:sort=8&maxResults=10", LeftOutLink::OtherKind},
        {"about:blank", LeftOutLink::OtherKind},
        {"http://", LeftOutLink::OtherKind},
        {"https://ok.example/", LeftOutLink::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WhyLeftOut(c.href), c.why) << c.href;

    const BookmarkImport read = ImportNetscapeBookmarks(BookmarkFile("every_part.html"));
    EXPECT_EQ(read.withoutAddress, 3);
    EXPECT_EQ(read.scriptOrData, 2);
    EXPECT_EQ(read.otherKind, 1);
    EXPECT_EQ(read.dropped, 6);
    EXPECT_EQ(read.kept, 3);
}

// A file read into a folder that already holds some of it adds only what
// is new: the same file read twice adds nothing the second time.
TEST_F(Favorites, MergingAddsOnlyWhatTheFolderLacks)
{
    auto store = open();
    FavoritesStore &favorites = store->favorites();
    const qint64 target = favorites.addFolder(FavoritesStore::RootId, "Imported");
    favorites.addFavorite(target, "Old name", QUrl("https://news.example/"));
    const qint64 plain = favorites.addFolder(target, "Plain folder");
    favorites.addSeparator(target);
    const BookmarkImport read = ImportNetscapeBookmarks(BookmarkFile("every_part.html"));

    const FavoritesStore::Merged first = favorites.mergeTree(target, read.root);
    // The toolbar folder is new, so all of it arrives, News too; the plain
    // folder merges into the one there; one separator was there already.
    EXPECT_EQ(first.alreadyThere, 0);
    EXPECT_EQ(first.favorites, 3);
    EXPECT_EQ(Outline(favorites.tree().children[0]),
        (QStringList{"Old name <https://news.example/>", "Plain folder/", "  Plain <https://plain.example/>", "--",
            "Toolbar/", "  News <https://news.example/>", "  --", "  No date <https://nodate.example/>"}));
    EXPECT_EQ(favorites.folderNamed(target, "Plain folder"), plain);
    EXPECT_EQ(favorites.folderNamed(target, "Missing"), 0);

    const QStringList before = Outline(favorites.tree());
    const FavoritesStore::Merged second = favorites.mergeTree(target, read.root);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.alreadyThere, 3);
    EXPECT_EQ(Outline(favorites.tree()), before);

    // Within a file, repeats are the file's own and are kept.
    const BookmarkImport twice = ImportNetscapeBookmarks(
        "<DL><DT><A HREF='https://r.example/'>r</A><DT><A HREF='https://r.example/'>r</A></DL>");
    const qint64 fresh = favorites.addFolder(FavoritesStore::RootId, "Fresh");
    EXPECT_EQ(favorites.mergeTree(fresh, twice.root).added, 2);
}

} // namespace
