/*
 * Drives the history window, the address suggestions, the favorites menu and the favorites dialogs
 * with simulated keys and clicks, then checks both what the widgets show and what the store holds.
 * A test fills the history or favorites part of one BrowserStore, builds a window over a reference
 * to it, and reads the window's edits back from the store. The store is made anew for each test
 * function, so nothing carries over between them. Within a function the steps build on each other:
 * signal counts, rows and typed text continue from the step before. Tests that send keys to
 * whichever widget has the focus first activate the window and wait for that.
 */
#include "TestApplication.h"

#include "common/PageAnnouncer.h"
#include "store/BrowserStore.h"
#include "storewindows/AddFavoriteDialog.h"
#include "storewindows/FavoritesMenu.h"
#include "storewindows/FavoritesTreeWidget.h"
#include "storewindows/HistoryWindow.h"
#include "storewindows/OrganizeFavoritesDialog.h"
#include "storewindows/SuggestionPopup.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QScreen>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

// The store's windows, driven by keys as a person drives them.
class StoreWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds init() by its name among the private slots and runs it before every test
    // function; under another name it would leave m_store null.
    void init() { m_store = std::make_unique<BrowserStore>(BrowserStore::Kind::Private, QString()); }
    // Runs after every test function, also one that returned early on a failed check. The windows
    // are locals of the tests, so they are gone before the store they refer to.
    void cleanup() { m_store.reset(); }

    // Puts one visit on each of three days, so each day heading has exactly one child and a
    // heading's index also names a visit.
    void historyWindowFiltersOpensAndDeletes()
    {
        HistoryStore &history = m_store->history();
        // All three visits count from one moment: three days back, one day back, and now. They are
        // recorded oldest first, while the window is to list them newest first.
        const QDateTime now = QDateTime::currentDateTime();
        history.recordVisit(QUrl("https://old.example/"), "Old news", now.addDays(-3));
        history.recordVisit(QUrl("https://debian.example/"), "Debian", now.addDays(-1));
        history.recordVisit(QUrl("https://wiki.example/"), "Wiki", now);
        HistoryWindow window(history);
        QCOMPARE(window.windowTitle(), QString("History"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Day headings over the visits, newest first.
        QTreeWidget *visits = window.visits();
        QCOMPARE(visits->topLevelItemCount(), 3);
        QCOMPARE(visits->topLevelItem(0)->text(0), QString("Today"));
        QCOMPARE(visits->topLevelItem(0)->child(0)->text(0), QString("Wiki"));
        QCOMPARE(visits->topLevelItem(1)->text(0), QString("Yesterday"));

        // Typing filters at once; Enter opens the visit found.
        window.searchBox()->setFocus();
        QTest::keyClicks(window.searchBox(), "debi");
        // QTRY_COMPARE keeps the event loop running until the count matches or time runs out, so
        // the filtering need not be finished when the last key click returns.
        QTRY_COMPARE(visits->topLevelItemCount(), 1);
        QCOMPARE(visits->topLevelItem(0)->childCount(), 1);
        QSignalSpy opened(&window, &HistoryWindow::openRequested);
        // Enter goes to the search box, not to the list, so the window itself has to pick the
        // visit to open.
        QTest::keyClick(window.searchBox(), Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl("https://debian.example/"));
        // Enter straight after typing opens what the new text finds.
        QTest::keyClicks(window.searchBox(), "\b\b\b\bwik");
        // The four \b characters above are Backspaces that delete "debi". Nothing waits between
        // the last letter and this Enter, so the window must search for "wik" before it opens
        // anything, even if the list still holds the result for "debi".
        QTest::keyClick(window.searchBox(), Qt::Key_Return);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(1).at(0).toUrl(), QUrl("https://wiki.example/"));

        // Delete removes the selected visits from the store.
        window.searchBox()->clear();
        // All three headings have to be back before rows are picked by index below.
        QTRY_COMPARE(visits->topLevelItemCount(), 3);
        visits->setFocus();
        // A row left selected by the searching would otherwise be deleted along with the two
        // chosen next.
        visits->clearSelection();
        // Headings 0 and 2 hold "Wiki" and "Old news". Choosing rows under two separate headings
        // leaves "Debian" in the middle as the only survivor.
        visits->topLevelItem(0)->child(0)->setSelected(true);
        visits->topLevelItem(2)->child(0)->setSelected(true);
        QTest::keyClick(visits, Qt::Key_Delete);
        const QList<HistoryEntry> left = history.entries();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].url, QUrl("https://debian.example/"));
        // A day whose last visit is deleted loses its heading as well, so one heading is left of
        // three.
        QCOMPARE(visits->topLevelItemCount(), 1);
        // A visit made while the window is open shows up.
        history.recordVisit(QUrl("https://new.example/"), "New");
        // Checked without waiting, so the window must take up the new visit during recordVisit().
        // The visit falls on today, which puts a new heading at index 0, above the one for
        // yesterday.
        QCOMPARE(visits->topLevelItem(0)->child(0)->text(0), QString("New"));
        // Enter on a visit row opens it; double click too.
        visits->setCurrentItem(visits->topLevelItem(0)->child(0));
        // Key_Enter is the Enter of the number pad, a different key code from the Key_Return sent
        // to the search box above.
        QTest::keyClick(visits, Qt::Key_Enter);
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.at(2).at(0).toUrl(), QUrl("https://new.example/"));
    }

    // Twelve pages match "debian" and one matches "wik", so the searches give the plural, the
    // singular and the empty wording of the count.
    void historyWindowIsAWindowThatSaysWhatItFoundAndEscCloses()
    {
        HistoryStore &history = m_store->history();
        for (int i = 0; i < 12; ++i)
            history.recordVisit(QUrl(QString("https://debian.example/%1").arg(i)), QString("Debian %1").arg(i));
        history.recordVisit(QUrl("https://wiki.example/"), "Wiki");
        HistoryWindow window(history);
        // The flag is set before show(), because changing the window flags of a visible widget
        // hides it.
        window.setWindowFlag(Qt::Window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asks for the role as a screen reader would get it; a dialog would report
        // QAccessible::Dialog instead.
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);

        // The announcer is looked up by its type, so it has to be a descendant of the window.
        auto *said = window.findChild<PageAnnouncer *>();
        QVERIFY(said);
        // The rows depend on their order, since each one types into what the last one left. The
        // six \b delete "debian" before "wik" is typed, and "zz" then makes it "wikzz", which
        // matches nothing.
        const struct {
            const char *typed;
            const char *heard;
        } searches[] = {{"debian", "12 pages"}, {"\b\b\b\b\b\bwik", "1 page"}, {"zz", "No pages found"}};
        window.searchBox()->setFocus();
        for (const auto &search : searches) {
            QTest::keyClicks(window.searchBox(), search.typed);
            // Waits, because the announced text may follow the typing with a delay.
            QTRY_COMPARE(said->text(), QString(search.heard));
            QVERIFY(said->isVisible());
        }

        // Esc closes it, from the search box or the list.
        QTest::keyClick(window.searchBox(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Closing must only hide the window and not delete it: it is a local object, and it is
        // shown again here for the second Esc.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(window.visits(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // Records debian.example twice and deb.example once. The page visited twice is to come first,
    // although the other was visited last.
    void suggestionPopupLeavesTheTypingInTheBox()
    {
        m_store->history().recordVisit(QUrl("https://debian.example/"), "Debian");
        m_store->history().recordVisit(QUrl("https://debian.example/"), "Debian");
        m_store->history().recordVisit(QUrl("https://deb.example/x"), "Packages");
        QWidget window;
        auto *box = new QComboBox(&window);
        box->setObjectName("URLs");
        box->setEditable(true);
        // Without NoInsert an editable QComboBox adds the typed text to its own items when Enter
        // is pressed.
        box->setInsertPolicy(QComboBox::NoInsert);
        // The popup gets its rows by calling this function with the typed text. It is declared
        // after the window, so it is destroyed before the box it works on.
        SuggestionPopup popup(box, [this](const QString &typed) { return m_store->suggest(typed); });
        QSignalSpy chosen(&popup, &SuggestionPopup::chosen);
        // Tells whether an Enter got through to the line edit or was taken by the popup.
        QSignalSpy entered(box->lineEdit(), &QLineEdit::returnPressed);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();

        // Keys go to whichever widget has the focus instead of straight to the box, so the test
        // fails if the popup takes the focus when it opens.
        QTest::keyClicks(QApplication::focusWidget(), "deb");
        QVERIFY(popup.isVisible());
        // Three visits but two rows: the two visits to the same address share one.
        QCOMPARE(popup.count(), 2);
        QCOMPARE(popup.addressAt(0), QString("https://debian.example/"));
        // Row -1 means that no row is chosen. The list opens that way, so Enter still belongs to
        // the typed text.
        QCOMPARE(popup.currentRow(), -1);
        // Typing goes on reaching the box while the list is shown.
        QCOMPARE(QApplication::focusWidget()->window(), &window);
        QTest::keyClicks(QApplication::focusWidget(), "ia");
        QCOMPARE(box->currentText(), QString("debia"));
        QCOMPARE(popup.count(), 1);

        // Two Backspaces turn "debia" into "deb" again, which matches both pages.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(popup.count(), 2);
        // Arrows move through the rows (and wrap back to none), Enter chooses.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(popup.currentRow(), 1);
        // Row 1 is the last of two. Down from it goes to -1, not to row 0, and Up from -1 lands on
        // row 1 again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(popup.currentRow(), -1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(popup.currentRow(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString("https://deb.example/x"));
        QVERIFY(!popup.isVisible());
        // The popup must keep the Enter that chose a row to itself. If the line edit also reported
        // it, one key press would act on both the chosen address and the typed text.
        QCOMPARE(entered.size(), 0);

        // Esc closes the list and leaves the text.
        box->lineEdit()->setText("de");
        // QLineEdit emits no textEdited for setText(), so the last letter is sent as a real key
        // press, which makes "deb" and brings the list up as typing would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QVERIFY(popup.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!popup.isVisible());
        QCOMPARE(box->currentText(), QString("deb"));
        // Nothing matches: no list.
        QTest::keyClicks(QApplication::focusWidget(), "zz");
        QVERIFY(!popup.isVisible());
        // With no row chosen, Enter belongs to the box.
        box->lineEdit()->setText("deb");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I);
        QVERIFY(popup.isVisible());
        // The text is "debi" and the list is open with no row chosen, so Enter is counted by the
        // spy on the box and not by the one on the popup, and it still closes the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(entered.size(), 1);
        QVERIFY(!popup.isVisible());

        // A click on a row chooses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        // The Backspace above turned "debi" into "deb", which opens the list again with both rows.
        QVERIFY(popup.isVisible());
        QListWidget *list = popup.findChild<QListWidget *>();
        // The click is sent to the viewport, because that is the widget that receives an item
        // view's mouse events and visualItemRect() gives its coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(1).at(0).toString(), QString("https://debian.example/"));
    }

    // Rows are looked up by id through itemOf() at each step instead of being kept as pointers, so
    // the test does not depend on a row object outliving a change to the store.
    void organizeFavoritesByKeysAndDrops()
    {
        FavoritesStore &favorites = m_store->favorites();
        const qint64 folder = favorites.addFolder(FavoritesStore::RootId, "Folder");
        const qint64 a = favorites.addFavorite(FavoritesStore::RootId, "A", QUrl("https://a.example/"));
        const qint64 b = favorites.addFavorite(folder, "B", QUrl("https://b.example/"));
        OrganizeFavoritesDialog dialog(favorites);
        QCOMPARE(dialog.windowTitle(), QString("Organize Favorites"));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        FavoritesTreeWidget *tree = dialog.tree();
        // Only "Folder" and "A" count as top-level rows; "B" sits below "Folder".
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QString("B"));

        // F2 renames in place.
        tree->setFocus();
        tree->setCurrentItem(dialog.itemOf(a));
        QTest::keyClick(tree, Qt::Key_F2);
        // The view creates the editor itself and gives it the focus. The cast below shows that a
        // line edit has opened and that the focus is no longer on the tree.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        // Selects the old name, so that the typed one replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "Renamed");
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the edit on its next turn.
        QTRY_COMPARE(favorites.item(a)->name, QString("Renamed"));
        QCOMPARE(dialog.itemOf(a)->text(0), QString("Renamed"));

        // Delete, then Ctrl+Z brings the folder back with what it held.
        tree->setFocus();
        tree->setCurrentItem(dialog.itemOf(folder));
        QTest::keyClick(tree, Qt::Key_Delete);
        QVERIFY(!favorites.item(folder));
        // The favorite inside the folder goes with it, although only the folder was deleted.
        QVERIFY(!favorites.item(b));
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
        // The id from before the deletion is used here, and the ids of the folder and of "B" are
        // used again below, so undo has to restore the items under their old ids.
        QCOMPARE(favorites.children(folder).size(), 1);
        QCOMPARE(tree->topLevelItemCount(), 2);

        // Where a drop puts the dragged row.
        using Place = FavoritesTreeWidget::DropPlace;
        // Each move starts from the result of the one before. From Folder[B] and A the tree
        // becomes Folder[B, A], then Folder[A, B], then B and Folder[A], then Folder[A, B] again.
        QVERIFY(tree->moveTo(a, dialog.itemOf(folder), Place::On)); // into a folder
        QCOMPARE(favorites.item(a)->parent, folder);
        QVERIFY(dialog.itemOf(a)->parent() == dialog.itemOf(folder));
        // Index 1 is after "B": a row dropped on a folder goes to the end of it.
        QCOMPARE(dialog.itemOf(a)->parent()->indexOfChild(dialog.itemOf(a)), 1);
        QVERIFY(tree->moveTo(a, dialog.itemOf(b), Place::Above)); // before a row
        QCOMPARE(favorites.children(folder).first().id, a);
        QVERIFY(tree->moveTo(b, dialog.itemOf(folder), Place::Above)); // to the top
        QCOMPARE(favorites.children(FavoritesStore::RootId).first().id, b);
        QVERIFY(tree->moveTo(b, dialog.itemOf(a), Place::On)); // on an entry: after it
        QCOMPARE(favorites.children(folder).last().id, b);
        // A null target stands for the empty space below the rows. The folder is the only
        // top-level row by now, so its place stays the same, and the move still counts as done.
        QVERIFY(tree->moveTo(folder, nullptr, Place::On)); // below all rows
        // "A" lies inside the folder, so placing the folder beside it would make the folder its
        // own parent and cut the branch off from the root.
        QVERIFY(!tree->moveTo(folder, dialog.itemOf(a), Place::Below)); // never into itself
        QCOMPARE(tree->topLevelItemCount(), 1);
    }

    // Works out the expected Tab order from where the widgets lie, so a button that is added or
    // moved is covered without changing a list here.
    void organizeFavoritesTabsAsShownAndEntersOnARow()
    {
        FavoritesStore &favorites = m_store->favorites();
        favorites.addFolder(FavoritesStore::RootId, "Folder");
        favorites.addFavorite(FavoritesStore::RootId, "A", QUrl("https://a.example/"));
        OrganizeFavoritesDialog dialog(favorites);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        FavoritesTreeWidget *tree = dialog.tree();
        // A row is current before the list is entered, the first one.
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));

        // The order on screen: the list, the buttons beside it from the top,
        // then the buttons below.
        QList<QWidget *> shown{tree};
        QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
        // The buttons may have different parents, so their corners are mapped to the dialog before
        // they are compared. A smaller y comes first, and x decides only between buttons at
        // exactly the same height.
        std::sort(buttons.begin(), buttons.end(), [&dialog](QPushButton *a, QPushButton *b) {
            const QPoint pa = a->mapTo(&dialog, QPoint()), pb = b->mapTo(&dialog, QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        for (QPushButton *button : buttons) {
            if (button->isEnabled()) // Tab passes over "Undo Delete" with nothing to undo
                shown << button;
        }
        tree->setFocus();
        QList<QWidget *> reached;
        // The focus is noted before each Tab. The first entry is therefore the tree itself, and
        // where the last Tab lands is not recorded.
        for (int i = 0; i < shown.size(); ++i) {
            reached << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Compares names instead of pointers, so a failure prints something readable. A widget
        // that is not a button appears under its object name.
        const auto names = [](const QList<QWidget *> &widgets) {
            QStringList texts;
            for (QWidget *widget : widgets) {
                auto *button = qobject_cast<QPushButton *>(widget);
                texts << (button ? button->text() : widget->objectName());
            }
            return texts;
        };
        QCOMPARE(names(reached), names(shown));
    }

    // Sends one favorite out to a file and back into the same store.
    void importAndExportThroughTheDialog()
    {
        QTemporaryDir folder;
        // The file lies in a QTemporaryDir, which deletes its contents when it goes out of scope,
        // also after a failed check.
        const QString file = folder.filePath("bookmarks.html");
        FavoritesStore &favorites = m_store->favorites();
        favorites.addFavorite(FavoritesStore::RootId, "Kept", QUrl("https://kept.example/"));
        OrganizeFavoritesDialog dialog(favorites);
        QVERIFY(dialog.exportFile(file));
        BookmarkImport read;
        QVERIFY(dialog.importFile(file, read));
        QCOMPARE(read.kept, 1);
        // The two rows are the original "Kept" and the folder "Imported" holding a second one. An
        // equal favorite elsewhere in the tree does not keep a link from being imported.
        QCOMPARE(dialog.tree()->topLevelItemCount(), 2);
        QCOMPARE(dialog.tree()->topLevelItem(1)->text(0), QString("Imported"));
        QCOMPARE(dialog.tree()->topLevelItem(1)->child(0)->text(0), QString("Kept"));
        // A file that cannot be opened makes importFile() return false.
        QVERIFY(!dialog.importFile(folder.filePath("missing.html"), read));
    }

    // Five thousand favorites, and twenty folders of a hundred: each menu is
    // one column that scrolls, shows the first MaxShown items and then "More
    // Favorites...", and folders past the first few hundred items are filled
    // when they open.
    void favoritesMenuStaysUsableWithThousands()
    {
        // The top level gets 5021 items: folders at 0 to 19, a separator at 20, and favorites from
        // 21 on. The indices and counts checked below follow from this layout.
        FavoritesStore &favorites = m_store->favorites();
        BookmarkItem tree;
        for (int f = 0; f < 20; ++f) {
            BookmarkItem folder;
            folder.folder = true;
            folder.name = QString("Folder %1").arg(f);
            for (int i = 0; i < 100; ++i) {
                BookmarkItem entry;
                entry.name = QString("In %1 number %2").arg(f).arg(i);
                entry.url = QUrl(QString("https://f%1.example/%2").arg(f).arg(i));
                folder.children.push_back(entry);
            }
            tree.children.push_back(folder);
        }
        BookmarkItem separator;
        separator.separator = true;
        tree.children.push_back(separator);
        for (int i = 0; i < 5000; ++i) {
            BookmarkItem entry;
            entry.name = QString("Favorite number %1").arg(i);
            entry.url = QUrl(QString("https://site%1.example/").arg(i));
            tree.children.push_back(entry);
        }
        // Adds the children of the unnamed root, not the root itself, so "Folder 0" becomes the
        // first item at the top level.
        favorites.addTree(FavoritesStore::RootId, tree);
        QMenu menu;
        menu.addAction("Add to Favorites...");
        FavoritesMenu filler(favorites, &menu);
        QSignalSpy more(&filler, &FavoritesMenu::moreRequested);
        // The menu is filled in answer to this signal. Emitting it by hand fills the menu without
        // showing it.
        emit menu.aboutToShow();

        const QList<QAction *> actions = menu.actions();
        // "Add to Favorites...", a separator, MaxShown items, a separator, "More Favorites...".
        QCOMPARE(actions.size(), FavoritesMenu::MaxShown + 4);
        // The fixed action and a separator come first, so item n of the favorites is action n + 2:
        // "Folder 0" is at 2 and the favorites' own separator, item 20, at 22.
        QCOMPARE(actions.at(2)->text(), QString("Folder 0"));
        QVERIFY(actions.at(22)->isSeparator()); // the favorites' own separator
        // The last item shown. This name and the count below hold only while MaxShown is 40: items
        // 0 to 39 are shown, and item 39 is favorite 39 - 21 = 18.
        QCOMPARE(actions.at(FavoritesMenu::MaxShown + 1)->text(), QString("Favorite number 18"));
        QAction *moreAction = actions.last();
        QCOMPARE(moreAction->text(), QString("More Favorites..."));
        // 5021 items less the 40 shown leaves 4981.
        QCOMPARE(moreAction->statusTip(), QString("4981 more in this folder"));
        moreAction->trigger();
        QCOMPARE(more.size(), 1);
        // The signal carries the id of the first item left out, which is the one after "Favorite
        // number 18".
        QCOMPARE(favorites.item(more.at(0).at(0).toLongLong())->name, QString("Favorite number 19"));

        // A full folder ends the same way; the first folders are ready, the last filled as it opens.
        QMenu *first = actions.at(2)->menu();
        // A submenu has no fixed action and no separator before its items, so only the closing
        // separator and "More Favorites..." come on top of MaxShown.
        QCOMPARE(first->actions().size(), FavoritesMenu::MaxShown + 2);
        QCOMPARE(first->actions().last()->text(), QString("More Favorites..."));
        // "Folder 19", the last of the twenty, at 19 + 2. Its submenu stays empty until its own
        // aboutToShow.
        QMenu *last = actions.at(21)->menu();
        QVERIFY(last->isEmpty());
        emit last->aboutToShow();
        QCOMPARE(last->actions().size(), FavoritesMenu::MaxShown + 2);
        QCOMPARE(last->actions().first()->text(), QString("In 19 number 0"));

        // One column no taller than the screen, which scrolls.
        for (QMenu *shown : {&menu, first}) {
            // A QMenu that is too tall for the screen breaks into several columns unless its style
            // gives this hint. The menu is passed along so that the style can answer for this
            // particular menu.
            QCOMPARE(shown->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, shown), 1);
            // popup() returns at once, where exec() would block the test until the menu closed.
            shown->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            const QRect screen = shown->screen()->availableGeometry();
            QVERIFY2(shown->height() <= screen.height(), qPrintable(QString::number(shown->height())));
            QVERIFY(shown->width() < screen.width() / 2);
            // Every item sits in the one column.
            const int column = shown->actionGeometry(shown->actions().first()).x();
            for (QAction *action : shown->actions())
                QCOMPARE(shown->actionGeometry(action).x(), column);
            shown->hide();
        }
    }

    // Separators show as separators, descriptions and keywords in the row's
    // tooltip; the find box narrows the tree, and Enter opens what it found.
    void organizeFavoritesShowsEveryPartAndFinds()
    {
        FavoritesStore &favorites = m_store->favorites();
        // Gives a folder "Reading" with "News", a separator and "Other" in it, and "Top" beside
        // it. The DD text becomes the description of "News", and SHORTCUTURL becomes its keyword.
        const BookmarkImport read = ImportNetscapeBookmarks(
            "<DL><DT><H3>Reading</H3><DL>"
            "<DT><A HREF='https://news.example/' SHORTCUTURL='n'>News</A><DD>Every morning"
            "<HR><DT><A HREF='https://other.example/'>Other</A></DL>"
            "<DT><A HREF='https://top.example/'>Top</A></DL>");
        favorites.addTree(FavoritesStore::RootId, read.root);
        OrganizeFavoritesDialog dialog(favorites);
        QSignalSpy opened(&dialog, &OrganizeFavoritesDialog::openRequested);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTreeWidget *tree = dialog.tree();
        // These row pointers are used up to the end of the test, which works because the find box
        // hides and shows rows instead of making new ones.
        QTreeWidgetItem *reading = tree->topLevelItem(0);
        QCOMPARE(reading->childCount(), 3);
        QTreeWidgetItem *news = reading->child(0);
        QTreeWidgetItem *line = reading->child(1);
        // The row's visible text is a run of line-drawing characters, so the word for a screen
        // reader is kept in a role of its own.
        QCOMPARE(line->data(0, Qt::AccessibleTextRole).toString(), QString("Separator"));
        QVERIFY(line->text(0).startsWith(QChar(0x2500)));
        // A separator has no name, so editing it in place is ruled out.
        QVERIFY(!(line->flags() & Qt::ItemIsEditable));
        QVERIFY(news->toolTip(0).contains("Every morning"));
        QVERIFY(news->toolTip(0).contains("Keyword: n"));
        // "Other" has neither a description nor a keyword, and so no tooltip.
        QCOMPARE(reading->child(2)->toolTip(0), QString());

        dialog.findBox()->setFocus();
        // The word occurs only in the description of "News", and in small letters there, so the
        // search has to cover descriptions and ignore case.
        QTest::keyClicks(dialog.findBox(), "MORNING");
        // The folder does not match by itself. It has to stay visible and open because a row
        // inside it does.
        QVERIFY(!reading->isHidden() && reading->isExpanded());
        QVERIFY(!news->isHidden());
        QVERIFY(line->isHidden() && reading->child(2)->isHidden() && tree->topLevelItem(1)->isHidden());
        // The match becomes the current row while the focus stays in the find box, which gives the
        // Enter below something to open.
        QCOMPARE(tree->currentItem(), news);
        QTest::keyClick(dialog.findBox(), Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl("https://news.example/"));
        // Opening a favorite also closes the dialog as accepted. The checks that follow use the
        // closed dialog, which still exists as a local object.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // By address too; cleared, everything is back.
        dialog.findBox()->setText("top.example");
        QVERIFY(reading->isHidden() && !tree->topLevelItem(1)->isHidden());
        dialog.findBox()->clear();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            QVERIFY(!(*it)->isHidden());
        // "More Favorites..." lands on the item it names, its folder open.
        reading->setExpanded(false);
        // The folder was collapsed first, so showItem() has to open it to bring the row into view.
        dialog.showItem(OrganizeFavoritesDialog::idOf(reading->child(2)));
        QVERIFY(reading->isExpanded());
        QCOMPARE(tree->currentItem(), reading->child(2));
    }

    // A second import merges into "Imported"; the report counts what was
    // added, what was there already, and each reason a link was left out.
    void importingTwiceMergesAndSaysWhatWasLeftOut()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("bookmarks.html");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Six links: two ordinary ones, one with an empty address, one with none at all, one that
        // holds a script, and one of an unsupported kind.
        file.write("<DL><DT><A HREF='https://a.example/'>A</A><DT><A HREF='https://b.example/'>B</A>"
                   "<DT><A HREF=''>No address</A><DT><A>None</A><DT><A HREF='javascript:x()'>S</A>"
                   "<DT><A HREF='place:x'>P</A></DL>");
        // Closing writes out the buffered text before importFile() opens the same path. The QFile
        // object itself lives until the end of the function.
        file.close();
        FavoritesStore &favorites = m_store->favorites();
        OrganizeFavoritesDialog dialog(favorites);
        BookmarkImport read;
        QVERIFY(dialog.importFile(path, read));
        // Two added and 2 + 1 + 1 left out account for all six links. The empty and the absent
        // address are counted together.
        QCOMPARE(dialog.importReport(),
            QString("2 favorites were added to the folder \"Imported\". Left out: 2 links without an address; "
                    "1 link that would run a script or open data; 1 link of a kind Vantreel does not open (such "
                    "as place: or about:)."));
        // The same file again: the two favorites are recognized in "Imported". startsWith() leaves
        // whatever follows these two sentences unchecked.
        QVERIFY(dialog.importFile(path, read));
        QVERIFY(dialog.importReport().startsWith(
            "0 favorites were added to the folder \"Imported\". 2 favorites were there already and were not added "
            "again."));
        // One "Imported" folder with two favorites in it, not a second folder and not four
        // favorites.
        QCOMPARE(favorites.children(FavoritesStore::RootId).size(), 1);
        QCOMPARE(favorites.children(favorites.children(FavoritesStore::RootId).at(0).id).size(), 2);
    }

    // The title has spaces at both ends and several in the middle. The dialog proposes it trimmed,
    // with single spaces between the words.
    void addFavoriteProposesTheTitleAndTakesAFolder()
    {
        FavoritesStore &favorites = m_store->favorites();
        const qint64 folder = favorites.addFolder(FavoritesStore::RootId, "Reading");
        favorites.addFolder(folder, "Later");
        AddFavoriteDialog dialog(favorites, QUrl("https://page.example/"), "  The   Page  ");
        QCOMPARE(dialog.windowTitle(), QString("Add to Favorites"));
        QCOMPARE(dialog.nameBox()->text(), QString("The Page"));
        // The three choices are the top level, "Reading", and "Later" inside it; index 1, picked
        // below, is "Reading".
        QCOMPARE(dialog.folderBox()->count(), 3);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.folderBox()->setCurrentIndex(1);
        // No select-all is sent first, so the proposed name must already be selected when the
        // dialog opens. Otherwise the typed text would be added to "The Page" instead of replacing
        // it.
        QTest::keyClicks(dialog.nameBox(), "My page");
        QTest::keyClick(dialog.nameBox(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<Favorite> inFolder = favorites.children(folder);
        // "Later" was in the folder already, so the new favorite comes after it, at index 1.
        QCOMPARE(inFolder.size(), 2);
        QCOMPARE(inFolder[1].name, QString("My page"));
        QCOMPARE(inFolder[1].url, QUrl("https://page.example/"));

        // An untitled page is proposed by its address.
        AddFavoriteDialog untitled(favorites, QUrl("https://untitled.example/"), QString());
        QCOMPARE(untitled.nameBox()->text(), QString("https://untitled.example/"));
    }

    void favoritesMenuFollowsTheFavorites()
    {
        FavoritesStore &favorites = m_store->favorites();
        QMenu menu;
        menu.addAction("Add to Favorites...");
        // In the text of a menu a single "&" marks the shortcut letter, so the name has to appear
        // there as "Folder && more" to be shown as it is.
        const qint64 folder = favorites.addFolder(FavoritesStore::RootId, "Folder & more");
        favorites.addFavorite(folder, "Inner", QUrl("https://inner.example/"));
        favorites.addFavorite(FavoritesStore::RootId, "Top", QUrl("https://top.example/"));
        FavoritesMenu filler(favorites, &menu);
        QSignalSpy opened(&filler, &FavoritesMenu::openRequested);
        // Writes a separator as "--", so a whole menu can be compared as one list of strings.
        const auto texts = [](const QMenu *m) {
            QStringList result;
            for (const QAction *action : m->actions())
                result.append(action->isSeparator() ? "--" : action->text());
            return result;
        };
        // Filled as it opens, not before.
        QCOMPARE(texts(&menu), QStringList{"Add to Favorites..."});
        emit menu.aboutToShow();
        QCOMPARE(texts(&menu), (QStringList{"Add to Favorites...", "--", "Folder && more", "Top"}));
        QMenu *submenu = menu.actions().at(2)->menu();
        QVERIFY(submenu);
        // The submenu is filled together with the top menu, without having been opened itself.
        QCOMPARE(texts(submenu), QStringList{"Inner"});
        submenu->actions().at(0)->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl("https://inner.example/"));

        favorites.remove(folder);
        // update() refills the menu without another aboutToShow.
        filler.update();
        QCOMPARE(texts(&menu), (QStringList{"Add to Favorites...", "--", "Top"}));

        // An imported name of a thousand characters, of a folder or a favorite,
        // is shown cut, the whole of it kept for the tooltip and status bar.
        const QString huge = "A" + QString(1022, 'w') + "Z";
        // The name is 1 + 1022 + 1 = 1024 characters. Its different first and last letters let the
        // checks below see that the cut is made in the middle.
        const qint64 hugeFolder = favorites.addFolder(FavoritesStore::RootId, huge);
        favorites.addFavorite(hugeFolder, huge, QUrl("https://huge.example/"));
        filler.update();
        // The limit is forty average characters in the menu's own font, a width in pixels. The
        // letter "w" is a wide one, so cutting by a number of characters would not be enough.
        const int limit = menu.fontMetrics().averageCharWidth() * 40;
        QAction *folderAction = menu.actions().at(3);
        QMenu *hugeMenu = folderAction->menu();
        QVERIFY(hugeMenu);
        QAction *hugeAction = hugeMenu->actions().at(0);
        for (const QAction *action : {folderAction, hugeAction}) {
            QVERIFY(action->text().startsWith('A') && action->text().endsWith('Z'));
            QVERIFY(action->text().contains(QChar(0x2026)));
            QVERIFY(menu.fontMetrics().horizontalAdvance(action->text()) <= limit);
            QCOMPARE(action->statusTip(), huge);
            // startsWith() allows the tooltip to go on after the name.
            QVERIFY(action->toolTip().startsWith(huge));
        }
        // A menu is wider than its text because of margins and room for icons and arrows, hence
        // twice the limit.
        QVERIFY(menu.sizeHint().width() < limit * 2);
        QVERIFY(hugeMenu->sizeHint().width() < limit * 2);
        QCOMPARE(texts(&menu), (QStringList{"Add to Favorites...", "--", "Top", folderAction->text()}));
        // "Top" is shown uncut and so has no status text.
        QCOMPARE(menu.actions().at(2)->statusTip(), QString());
    }

    // A title that turns the text after it around, a host of Cyrillic letters
    // that read "apple", and a right-to-left title: each window shows the
    // title without its override and the address whole, left to right, with
    // the host in its "xn--" form.
    void titlesAndAddressesShowAsTheyCannotDeceive()
    {
        // U+202E is the right-to-left override: the letters after it are displayed in reverse, so
        // on screen this title would end in what looks like a bank's web address.
        const QString bankTitle = QString::fromUtf8("Inbox\u202Elmth.nigol/moc.knab//:sptth");
        // Only the override is taken out. The letters stay in their stored order and so read as
        // the jumble they are.
        const QString bankTitleShown = "Inboxlmth.nigol/moc.knab//:sptth";
        const QUrl lookalike("http://xn--80ak6aa92e.com/");
        const QString lookalikeShown = "http://xn--80ak6aa92e.com/";
        HistoryStore &history = m_store->history();
        history.recordVisit(QUrl("https://mail.example/inbox"), bankTitle);
        history.recordVisit(lookalike, "Apple");
        history.recordVisit(QUrl("https://hebrew.example/"), QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"));
        FavoritesStore &favorites = m_store->favorites();
        favorites.addFavorite(FavoritesStore::RootId, bankTitle, lookalike);

        // The suggestions, as typed.
        QWidget window;
        auto *box = new QComboBox(&window);
        box->setEditable(true);
        SuggestionPopup popup(box, [this](const QString &typed) { return m_store->suggest(typed); });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QListWidget *list = popup.findChild<QListWidget *>();
        // Types the text, finds the row with the given address, and returns that row's label
        // parsed from rich text, so the checks see the text as displayed and not its markup.
        // Returns null when there is no such row, which the QVERIFY after each call catches.
        const auto row = [&](const QString &typed, const QString &address) {
            box->lineEdit()->clear();
            QTest::keyClicks(box->lineEdit(), typed);
            for (int i = 0; i < popup.count(); ++i) {
                if (popup.addressAt(i) == address) {
                    auto *label = qobject_cast<QLabel *>(list->itemWidget(list->item(i)));
                    auto document = std::make_unique<QTextDocument>();
                    document->setHtml(label ? label->text() : QString());
                    return document;
                }
            }
            return std::unique_ptr<QTextDocument>();
        };
        const auto bank = row("Inb", "https://mail.example/inbox");
        QVERIFY(bank);
        QVERIFY(!bank->toPlainText().contains(QChar(0x202E)));
        QVERIFY(bank->toPlainText().contains(bankTitleShown));
        QVERIFY(bank->toPlainText().endsWith("https://mail.example/inbox"));
        const auto apple = row("appl", lookalike.toString());
        QVERIFY(apple);
        QVERIFY(apple->toPlainText().endsWith(lookalikeShown));
        QCOMPARE(apple->firstBlock().textDirection(), Qt::LeftToRight);
        const auto hebrew = row("hebrew", "https://hebrew.example/");
        QVERIFY(hebrew);
        // Left to itself, a paragraph takes its direction from its first letter that has one. A
        // Hebrew title at the front would then lay out the whole row, address included, from right
        // to left.
        QCOMPARE(hebrew->firstBlock().textDirection(), Qt::LeftToRight);

        // The History window: title, address and their tooltips.
        HistoryWindow historyWindow(history);
        historyWindow.show();
        QMap<QString, QString> shownTitles;
        // All three visits were recorded just now, so they share the first heading.
        const QTreeWidgetItem *today = historyWindow.visits()->topLevelItem(0);
        QVERIFY(today);
        // Maps each address to its title, so the checks below do not depend on the order of the
        // visits.
        for (int i = 0; i < today->childCount(); ++i) {
            shownTitles.insert(today->child(i)->text(1), today->child(i)->text(0));
            QCOMPARE(today->child(i)->toolTip(1), today->child(i)->text(1));
            QVERIFY(!today->child(i)->toolTip(0).contains(QChar(0x202E)));
        }
        QCOMPARE(shownTitles.value("https://mail.example/inbox"), bankTitleShown);
        QCOMPARE(shownTitles.value(lookalikeShown), QString("Apple"));

        // The favorites: the menu, Organize Favorites and Add to Favorites.
        QMenu menu;
        FavoritesMenu filler(favorites, &menu);
        emit menu.aboutToShow();
        // This menu has no action of its own, so no separator is put in front and the favorites
        // start at index 0.
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions().at(0)->text(), bankTitleShown);
        QCOMPARE(menu.actions().at(0)->toolTip(), lookalikeShown);
        OrganizeFavoritesDialog organize(favorites);
        QCOMPARE(organize.tree()->topLevelItem(0)->text(0), bankTitleShown);
        QCOMPARE(organize.tree()->topLevelItem(0)->text(1), lookalikeShown);
        QCOMPARE(AddFavoriteDialog(favorites, lookalike, bankTitle).nameBox()->text(), bankTitleShown);
        QCOMPARE(AddFavoriteDialog(favorites, lookalike, QString()).nameBox()->text(), lookalikeShown);
        // What is kept is what the page sent.
        QCOMPARE(favorites.children(FavoritesStore::RootId).at(0).name, bankTitle);
        // The override is still in the stored title: it is removed for display only, and the store
        // keeps the text unchanged.
        QCOMPARE(history.entries("mail.example").at(0).title, bankTitle);
    }

    // Covers the popup with completion in the box, then what the list tells a screen reader, then
    // how an overlong row is cut.
    void suggestionsCompleteTheBestAddressAndSpeak()
    {
        HistoryStore &history = m_store->history();
        const QString docs = "http://127.0.0.1:8800/library/";
        history.recordVisit(QUrl(docs + "os.path.html"), QString::fromUtf8("os.path \u2014 Common pathname manipulations"));
        history.recordVisit(QUrl(docs + "os.html"), QString::fromUtf8("os \u2014 Miscellaneous operating system interfaces"));
        history.recordVisit(QUrl("https://www.debian.org/"), "Debian");
        // Three hundred letters in the address make it far too wide for a box of 400 pixels.
        const QString longAddress = "https://long.example/" + QString(300, QLatin1Char('a')) + ".html";
        history.recordVisit(QUrl(longAddress), "Long page");

        QWidget window;
        auto *box = new QComboBox(&window);
        box->setEditable(true);
        // A fixed width makes the cutting of the long row independent of the platform's default
        // size.
        box->setFixedWidth(400);
        // With Inline the popup also writes the rest of the best address into the box. Without
        // this argument, as in suggestionPopupLeavesTheTypingInTheBox(), the typed text stays as
        // it is.
        SuggestionPopup popup(
            box, [this](const QString &typed) { return m_store->suggest(typed); }, SuggestionPopup::Completion::Inline);
        QSignalSpy chosen(&popup, &SuggestionPopup::chosen);
        QSignalSpy entered(box->lineEdit(), &QLineEdit::returnPressed);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QLineEdit *edit = box->lineEdit();
        // Clears the box first, so that what was typed or completed before does not become part of
        // the new text.
        const auto typeAfresh = [&](const QString &text) {
            edit->clear();
            QTest::keyClicks(QApplication::focusWidget(), text);
        };

        // The rest of the best address, selected: typing on replaces it.
        typeAfresh("deb");
        QCOMPARE(edit->text(), QString("debian.org/"));
        QCOMPARE(edit->selectedText(), QString("ian.org/"));
        // The "i" replaces the selection and gives "debi", which is completed again with one
        // letter fewer selected.
        QTest::keyClicks(QApplication::focusWidget(), "i");
        QCOMPARE(edit->text(), QString("debian.org/"));
        QCOMPARE(edit->selectedText(), QString("an.org/"));
        // Backspace takes the completion away and does not bring it back at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("debi"));
        // The first Backspace removed only the selected part, and this one removes the "i". If a
        // deletion brought the completion back, Backspace could not shorten the text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("deb"));
        QVERIFY(!edit->hasSelectedText());
        QTest::keyClicks(QApplication::focusWidget(), "i");
        QCOMPARE(edit->text(), QString("debian.org/"));
        // Delete removes the selected "an.org/" and, like Backspace, does not call for a new
        // completion.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(edit->text(), QString("debi"));
        // Enter on a completion goes to its address; Ctrl+Enter leaves the
        // typed text to the box.
        QTest::keyClicks(QApplication::focusWidget(), "a");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString("https://www.debian.org/"));
        typeAfresh("deb");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+Enter chooses nothing: the completion is dropped and the line edit reports its own
        // Enter. That is the first one it reports, so the plain Enter before it was kept by the
        // popup.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(edit->text(), QString("deb"));
        QCOMPARE(entered.size(), 1);

        // The page the typed address names comes first and is completed.
        typeAfresh(docs.mid(7) + "os");
        QCOMPARE(popup.addressAt(0), docs + "os.html");
        QCOMPARE(edit->text(), docs.mid(7) + "os.html");
        // The box shows the completion without the scheme, while completedAddress() gives it in
        // full.
        QCOMPARE(popup.completedAddress(), docs + "os.html");

        // The list as a screen reader reads it: a list, its rows named in full.
        QListWidget *list = popup.findChild<QListWidget *>();
        QAccessibleInterface *listInterface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(listInterface);
        QCOMPARE(listInterface->role(), QAccessible::List);
        QCOMPARE(listInterface->text(QAccessible::Name), QString("Suggestions"));
        QCOMPARE(listInterface->text(QAccessible::Description), QString("List with 2 items"));
        QCOMPARE(listInterface->childCount(), 2);
        // A row's name is the title, a full stop and the whole address, so it can be read out
        // without the layout of the label.
        QCOMPARE(listInterface->child(0)->text(QAccessible::Name),
            QString::fromUtf8("os \u2014 Miscellaneous operating system interfaces. ") + docs + "os.html");
        // Down makes a row the list's current and selected one, which a screen
        // reader is told of (the telling needs the desktop's accessibility
        // bus, which the offscreen platform has not), the typing staying in the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The first Down chose row 0 and the second moved on to row 1, so row 0 must no longer be
        // selected.
        QVERIFY(!listInterface->child(0)->state().selected);
        QVERIFY(listInterface->child(1)->state().selected);
        // The focus widget is the combo box and not its line edit, because an editable QComboBox
        // is the focus proxy of its line edit.
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        // A long row ends in "…" within the list; its name stays whole.
        typeAfresh("long");
        QCOMPARE(popup.count(), 1);
        auto *label = qobject_cast<QLabel *>(list->itemWidget(list->item(0)));
        QTextDocument shown;
        // The label holds rich text, so it is turned into plain text before its beginning and end
        // are compared.
        shown.setHtml(label->text());
        QVERIFY2(shown.toPlainText().endsWith(QString::fromUtf8("\u2026")), qPrintable(shown.toPlainText()));
        QVERIFY(shown.toPlainText().startsWith(QString::fromUtf8("Long page \u2014 https://long.example/aaa")));
        // The cut is measured against the viewport, the width a row really has, so the list need
        // not scroll sideways.
        QVERIFY(label->sizeHint().width() <= list->viewport()->width());
        // The cut affects the label only; the accessible text still has all three hundred letters.
        QCOMPARE(list->item(0)->data(Qt::AccessibleTextRole).toString(), "Long page. " + longAddress);
    }

private:
    // Set by init() and dropped by cleanup(). The windows and the suggestion functions of a test
    // refer to it and must not outlive the test function.
    std::unique_ptr<BrowserStore> m_store;
};

// The .moc include below is needed because a Q_OBJECT class defined in a .cpp file has to have its
// generated code compiled along with it.
VANTREEL_TEST_MAIN(StoreWindowsTest)
#include "test_store_windows.moc"
