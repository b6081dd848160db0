// The Favorites menu with 5,000 favorites, on the window's thread: from the
// menu's aboutToShow to its items made (the first time including reading the
// favorites from the store), to the menu laid out and shown, and opening a
// folder filled only as it opens. Two trees: 5,000 at the top, and 100
// folders of 50. Beside them, for comparison, a menu holding every favorite,
// as the menu was built before it showed a folder's first items only.
// Prints one line per figure: median and worst in milliseconds.
#include "store/BrowserStore.h"
#include "storewindows/FavoritesMenu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

BookmarkItem Entry(int i)
{
    BookmarkItem entry;
    entry.name = QStringLiteral("Favorite number %1 about something").arg(i);
    entry.url = QUrl(QStringLiteral("https://site%1.example/page/%2.html").arg(i).arg(i * 7));
    return entry;
}

BookmarkItem Flat()
{
    BookmarkItem root;
    for (int i = 0; i < 5000; ++i)
        root.children.push_back(Entry(i));
    return root;
}

BookmarkItem InFolders()
{
    BookmarkItem root;
    for (int f = 0; f < 100; ++f) {
        BookmarkItem folder;
        folder.folder = true;
        folder.name = QStringLiteral("Folder %1").arg(f);
        for (int i = 0; i < 50; ++i)
            folder.children.push_back(Entry(f * 50 + i));
        root.children.push_back(folder);
    }
    return root;
}

void Print(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-62s median %8.2f ms  worst %8.2f ms  (%zu runs)\n", what, times[times.size() / 2], times.back(),
        times.size());
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void Measure(const char *name, const BookmarkItem &tree)
{
    QTemporaryDir folder;
    {
        BrowserStore store(BrowserStore::Kind::Kept, folder.path());
        store.favorites().addTree(FavoritesStore::RootId, tree);
    }
    std::vector<double> firstFill, fill, show, submenu, everything;
    for (int run = 0; run < 7; ++run) {
        BrowserStore store(BrowserStore::Kind::Kept, folder.path());
        QMenu menu;
        menu.addAction(QStringLiteral("Add to Favorites..."));
        FavoritesMenu filler(store.favorites(), &menu);
        QElapsedTimer timer;
        timer.start();
        emit menu.aboutToShow(); // reads the store the first time
        firstFill.push_back(Ms(timer));
        emit store.favorites().changed();
        timer.start();
        emit menu.aboutToShow();
        fill.push_back(Ms(timer));
        timer.start();
        menu.popup(QPoint(0, 0));
        QApplication::processEvents();
        show.push_back(Ms(timer));
        QMenu *last = nullptr;
        for (QAction *action : menu.actions()) {
            if (action->menu())
                last = action->menu();
        }
        if (last) {
            timer.start();
            last->popup(QPoint(100, 0));
            QApplication::processEvents();
            submenu.push_back(Ms(timer));
            last->hide();
        }
        menu.hide();

        // Every favorite in one menu, folders filled at once.
        timer.start();
        QMenu all;
        std::vector<std::pair<QMenu *, const BookmarkItem *>> pending = {{&all, &tree}};
        while (!pending.empty()) {
            const auto [into, from] = pending.back();
            pending.pop_back();
            for (const BookmarkItem &item : from->children) {
                if (item.folder)
                    pending.emplace_back(into->addMenu(item.name), &item);
                else
                    into->addAction(item.name);
            }
        }
        all.popup(QPoint(0, 0));
        QApplication::processEvents();
        everything.push_back(Ms(timer));
        all.hide();
    }
    std::printf("%s\n", name);
    Print("  aboutToShow, first (reads the store), to items made", firstFill);
    Print("  aboutToShow after a change, to items made", fill);
    Print("  popup to laid out and shown", show);
    if (!submenu.empty())
        Print("  a folder not yet filled: popup to shown", submenu);
    Print("  for comparison: every favorite in one menu, made and shown", everything);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Measure("5,000 favorites at the top", Flat());
    Measure("100 folders of 50", InFolders());
    return 0;
}
