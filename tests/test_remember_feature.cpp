/*
 * Drives a main window over a test engine and checks what ends up in a BrowserStore. Each test
 * makes its own Window, which joins the store and a counter to the shared fixture and hands both
 * to the window as services. Tests then commit addresses and titles on the engine or trigger menu
 * actions, and read history, favorites and zoom back from the store. Dialogs are answered by a
 * ModalDriver, which is set up before the action that opens them.
 */
#include "TestApplication.h"
#include "WindowFixture.h"

#include "store/BrowserStore.h"
#include "store/FavoritesStore.h"
#include "store/HistoryStore.h"
#include "store/SiteZoomStore.h"
#include "storewindows/AddFavoriteDialog.h"

#include <QLineEdit>
#include <QMessageBox>

// What the window remembers through its store: each page shown and its
// title, Add to Favorites, and Clear Private Data's question.
class RememberFeatureTest final : public QObject {
    Q_OBJECT

private slots:
    void pagesShownAreRecordedWithTheirTitles();
    void aDocumentChangingItsOwnAddressIsOneRow();
    void addToFavoritesOffersThePage();
    void clearPrivateDataAsksFirst_data();
    void clearPrivateDataAsksFirst();

private:
    // Made before the window, which is given them.
    struct Remembered {
        BrowserStore store{BrowserStore::Kind::Private, {}};
        int engineDataCleared = 0;
    };
    // The order of the bases matters: Remembered is built before Fixture and destroyed after it,
    // so the store outlives the window that holds a pointer to it.
    struct Window : Remembered, Fixture {
        Window()
            : Fixture([this](Fixture &f) {
                f.addServices = [this](MainServices &s) {
                    s.store = &store;
                    // Only counts the calls. What the window clears in the store itself is checked
                    // separately.
                    s.clearPrivateData = [this] { ++engineDataCleared; };
                };
            })
        {
        }
        // A copy of the rows, newest first. It does not follow later visits, so tests ask again
        // after each change.
        QList<HistoryEntry> history() { return store.history().entries(); }
    };
};

void RememberFeatureTest::pagesShownAreRecordedWithTheirTitles()
{
    Window w;
    w.engine.pageTitle = QStringLiteral("First title");
    w.engine.reportAndCommit(QStringLiteral("http://a.test/one.html"));
    QCOMPARE(w.history().size(), 1);
    QCOMPARE(w.history().first().url, QUrl(QStringLiteral("http://a.test/one.html")));
    QCOMPARE(w.history().first().title, QStringLiteral("First title"));

    // A title that comes later names the page on screen; an empty one is no title.
    w.engine.documentLoaded = true;
    w.engine.reportAndCommit(QStringLiteral("http://page.test/"));
    emit w.engine.TitleChange(QStringLiteral("Later title"));
    // Comes last on purpose: were an empty title stored, it would replace "Later title".
    emit w.engine.TitleChange(QString());
    const QList<HistoryEntry> entries = w.history();
    QCOMPARE(entries.size(), 2);
    // Looked up by address, so this check does not depend on the order of the rows.
    const auto page = std::find_if(entries.begin(), entries.end(),
        [](const HistoryEntry &e) { return e.url == QUrl(QStringLiteral("http://page.test/")); });
    QVERIFY(page != entries.end());
    QCOMPARE(page->title, QStringLiteral("Later title"));
}

void RememberFeatureTest::aDocumentChangingItsOwnAddressIsOneRow()
{
    Window w;
    w.engine.reportAndCommit(QStringLiteral("http://a.test/app"));
    // Two commits a round make 100 changes of address after the first commit, with and without a
    // fragment. They must leave one row, holding the last address, from round 49.
    for (int i = 0; i < 50; ++i) {
        w.engine.commitInSameDocument(QStringLiteral("http://a.test/app/%1?q=%1").arg(i));
        w.engine.commitInSameDocument(QStringLiteral("http://a.test/app/%1?q=%1#part").arg(i));
    }
    QList<HistoryEntry> entries = w.history();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().url, QUrl(QStringLiteral("http://a.test/app/49?q=49#part")));

    // A page cannot leave its origin without a new document: such a commit,
    // and the page loaded anew, are visits of their own.
    w.engine.commitInSameDocument(QStringLiteral("http://b.test/"));
    w.engine.reportAndCommit(QStringLiteral("http://b.test/"));
    entries = w.history();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).url, QUrl(QStringLiteral("http://b.test/")));
    QCOMPARE(entries.at(1).url, QUrl(QStringLiteral("http://b.test/")));
}

void RememberFeatureTest::addToFavoritesOffersThePage()
{
    Window w;
    w.engine.documentLoaded = true;
    w.engine.pageTitle = QStringLiteral("The page");
    QString offered;
    // Must exist before the action is triggered, to be ready when the dialog appears. The name is
    // read before accepting and kept outside the callback for the comparison afterwards.
    ModalDriver dialog(ActiveModal, [&offered](AddFavoriteDialog &box) {
        offered = box.findChild<QLineEdit *>(QStringLiteral("name"))->text();
        box.accept();
    });
    w.find<QAction>("AddToFavorites1")->trigger();
    QVERIFY_ANSWERED(dialog);
    QCOMPARE(offered, QStringLiteral("The page"));
    // The test itself visits no address: the one saved is that of the page the fixture's engine
    // already shows.
    QVERIFY(w.store.favorites().contains(QUrl(QStringLiteral("http://page.test/"))));
}

void RememberFeatureTest::clearPrivateDataAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("No keeps everything") << QMessageBox::No << false;
    QTest::newRow("Yes forgets the engine's data, history and zoom") << QMessageBox::Yes << true;
}

void RememberFeatureTest::clearPrivateDataAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, cleared);
    Window w;
    w.engine.reportAndCommit(QStringLiteral("http://a.test/"));
    // The history row above and this zoom should go with a Yes. The favorite added next must
    // survive either answer.
    w.store.siteZoom().setZoom(QStringLiteral("a.test"), 1.5);
    w.store.favorites().addFavorite(FavoritesStore::RootId, QStringLiteral("Kept"), QUrl(QStringLiteral("http://kept.test/")));
    // Starts as NoButton, which is also what a box without a default button would report, so the
    // test passes only if No really is the default.
    QMessageBox::StandardButton safeDefault = QMessageBox::NoButton;
    ModalDriver question(QStringLiteral("clearPrivateDataQuestion"), [&](QMessageBox &box) {
        // Read before the click, which closes the box.
        safeDefault = box.standardButton(box.defaultButton());
        box.button(answer)->click();
    });
    w.find<QAction>("ClearPrivateData1")->trigger();
    QVERIFY_ANSWERED(question);
    QCOMPARE(safeDefault, QMessageBox::No);
    QCOMPARE(w.engineDataCleared, cleared ? 1 : 0);
    QCOMPARE(w.history().isEmpty(), cleared);
    // 1.0 is what a site without a stored zoom gets, so it shows that the 1.5 has been forgotten.
    QCOMPARE(w.store.siteZoom().zoomFor(QStringLiteral("a.test")), cleared ? 1.0 : 1.5);
    QVERIFY(w.store.favorites().contains(QUrl(QStringLiteral("http://kept.test/"))));
}

VANTREEL_TEST_MAIN(RememberFeatureTest)
#include "test_remember_feature.moc"
