// Every command of the main window's menus and every shortcut key, walked on
// a real page with the real engine, each against a table of what a person
// sees: a box, a window, a panel, a new address, a phrase, a program started,
// or nothing at all. A box the table does not name fails its row, an error
// box included; so does a command that is greyed out, a page that moves, a
// phrase or a program nobody asked for. The walk reads the menus from the
// window's menu bar: a command added later without a row fails too.

#include "FakeConnection.h"
#include "FakeSystem.h"
#include "FakeVoice.h"
#include "LoopbackServer.h"
#include "ModalDriver.h"
#include "TestApplication.h"
#include "WindowUtil.h"

#include "downloads/DownloadManager.h"
#include "engine/EngineProfile.h"
#include "engine/OwnPages.h"
#include "engine/WebEngineAdapter.h"
#include "mainwindow/Main.h"
#include "reading/ReadAloud.h"
#include "reading/ReaderView.h"
#include "reading/ReadingVoice.h"
#include "store/BrowserStore.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace {

// What a person sees after a command.
enum class Sees {
    Box, // a modal box (object name, caption or words) comes; the walk closes it
    Window, // a window of its own (object name or caption) opens; the walk closes it
    Shown, // a part of the window (object name) comes into view
    Hidden, // a part of the window goes out of view
    Phrase, // the voice says the phrase
    Reading, // the article is read aloud (words of it)
    Renamed, // the command's own menu text becomes this
    Address, // the page and the address box go to an address holding this
    Fetched, // the page at this path is fetched again
    FolderSearch, // the desktop's folder search starts in this folder
    Clipboard, // the clipboard holds this
    Field, // the page's text field holds this
    Selected, // the text field's selected text is this
    Focus, // the keyboard focus is in this widget (object name)
    Zoom, // the status bar shows this zoom (empty: none shown)
    Listed, // the link list holds an address holding this
    Closed, // the window closes
};

struct Sight {
    Sees sees;
    QString what = {};
};

// How a row's window is made ready beyond what the rows before it left.
enum class Ready {
    AsLeft,
    OnArticle, // on screen, with the article
    PageFocused, // on the article, the keyboard focus in the page
    FieldSelected, // the article's text field holds FieldText, all selected; the clipboard is empty
    FieldFocused, // the same with the caret at its end and nothing selected
    IpPanelFocused, // the IP panel shown, the keyboard focus in it
    LinkChosen, // the link list shown, the second page's link chosen, the focus in the list
};

const QString FieldText = QStringLiteral("field words");
const QString FindRoot = QStringLiteral("/srv/find-root");
const QString NoPrinter = QStringLiteral("No printer is installed, so the page cannot be printed.");
const QString ReaderAddress = QStringLiteral("vantreel-reader:");
// The window's panels over the page, which the walk closes after a row.
const QStringList Panels{QStringLiteral("PanelIP"), QStringLiteral("Panellinks"), QStringLiteral("ZoomPanel")};

struct MenuRow {
    QString command; // the action's object name, or its menu text
    Ready ready;
    QList<Sight> sights; // none: nothing visible
};

// In the order walked; each row starts where the one before left off. Exit
// goes last.
const QList<MenuRow> &MenuTable()
{
    static const QList<MenuRow> rows{
        {"OpenWebPagefromHDD1", Ready::OnArticle, {{Sees::Box, "OpenDialogHTML"}}},
        {"PrintPage", Ready::AsLeft, {{Sees::Box, "printDialog"}}},
        {"PageSetup1", Ready::AsLeft, {{Sees::Box, "pageSetupDialog"}}},
        {"PrinPrei1", Ready::AsLeft, {{Sees::Box, "printPreviewDialog"}}},
        // The walk runs without a printer: printing at once says so.
        {"Print1", Ready::AsLeft, {{Sees::Box, NoPrinter}}},
        {"SavePdf1", Ready::AsLeft, {{Sees::Box, "savePdfDialog"}}},
        {"ViewPagesourcecode1", Ready::AsLeft,
            {{Sees::Phrase, "page Source code."}, {Sees::Window, "pageSourceWindow"}}},
        {"PageProperties1", Ready::AsLeft,
            {{Sees::Phrase, "Page Properties."}, {Sees::Window, "pagePropertiesDialog"}}},
        {"ClearPrivateData1", Ready::AsLeft, {{Sees::Box, "clearPrivateDataQuestion"}}},
        {"Downloads1", Ready::AsLeft, {{Sees::Window, "downloadsWindow"}}},
        {"Toolbar3", Ready::AsLeft, {{Sees::Hidden, "CoolBar1"}}},
        {"Statusbar2", Ready::AsLeft, {{Sees::Hidden, "StatusBar1"}}},
        {"ProgressBar1", Ready::AsLeft, {{Sees::Hidden, "PanelProgress"}}},
        {"IPAddress1", Ready::AsLeft, {{Sees::Phrase, "IP address of your Computer!"}, {Sees::Shown, "PanelIP"}}},
        {"AlllinksonPage1", Ready::AsLeft,
            {{Sees::Phrase, "Wait one second please."}, {Sees::Shown, "Panellinks"}, {Sees::Listed, "/second"}}},
        {"SearchDialog1", Ready::AsLeft, {{Sees::FolderSearch, FindRoot}}},
        {"ReadAloud1", Ready::AsLeft,
            {{Sees::Reading, "Paragraph 3 tells of rivers"}, {Sees::Shown, "StopReadingButton"}}},
        {"PauseReading1", Ready::AsLeft, {{Sees::Renamed, "Resume Reading"}}},
        {"StopReading1", Ready::AsLeft, {{Sees::Hidden, "StopReadingButton"}, {Sees::Hidden, "PauseReadingButton"}}},
        {"ReadingSpeed1", Ready::AsLeft, {{Sees::Box, "Reading speed in words per minute"}}},
        {"N1001", Ready::AsLeft, {{Sees::Phrase, "You can manipulatin with page."}, {Sees::Shown, "ZoomPanel"}}},
        {"FindDialogOnPage1", Ready::AsLeft, {{Sees::Window, "findDialog"}}},
        {"AddToFavorites1", Ready::AsLeft, {{Sees::Box, "Add to Favorites"}}},
        {"OrganizeFavorites1", Ready::AsLeft, {{Sees::Box, "Organize Favorites"}}},
        {"FindInFavorites1", Ready::AsLeft, {{Sees::Box, "Organize Favorites"}}},
        {"Copy1", Ready::FieldSelected, {{Sees::Clipboard, FieldText}}},
        {"Cut1", Ready::FieldSelected, {{Sees::Field, ""}, {Sees::Clipboard, FieldText}}},
        {"Paste1", Ready::AsLeft, {{Sees::Field, FieldText}}},
        {"SelectAll1", Ready::FieldFocused, {{Sees::Selected, FieldText}}},
        {"Delete1", Ready::AsLeft, {{Sees::Field, ""}}},
        {"Undo1", Ready::AsLeft, {{Sees::Field, FieldText}}},
        {"Redo1", Ready::AsLeft, {{Sees::Field, ""}}},
        {"Stop2", Ready::OnArticle, {}},
        {"Refresh2", Ready::AsLeft, {{Sees::Fetched, "/article"}, {Sees::Address, "/article"}}},
        {"BackAction", Ready::AsLeft, {{Sees::Address, "/start"}}},
        {"ForwardAction", Ready::AsLeft, {{Sees::Address, "/article"}}},
        {"History1", Ready::AsLeft, {{Sees::Window, "History"}}},
        {"About1", Ready::AsLeft, {{Sees::Phrase, "Information about program."}, {Sees::Box, "TAboutBox"}}},
        // The article alone, in the browser's own page: no other program.
        {"ReaderView1", Ready::OnArticle, {{Sees::Address, ReaderAddress}}},
        // The search engine: nothing to see until words are typed. The walk
        // leaves the first choice chosen, as it found it.
        {"Startpage", Ready::AsLeft, {}},
        {"Brave Search", Ready::AsLeft, {}},
        {"Wikipedia", Ready::AsLeft, {}},
        {"Google", Ready::AsLeft, {}},
        {"Bing", Ready::AsLeft, {}},
        {"OtherSearchEngine1", Ready::AsLeft, {{Sees::Box, "Search Engine"}}},
        {"DuckDuckGo", Ready::AsLeft, {}},
        // A favorite the walk keeps.
        {"Second page", Ready::AsLeft, {{Sees::Address, "/second"}}},
        {"Exit1", Ready::AsLeft, {{Sees::Closed}}},
    };
    return rows;
}

struct KeyRow {
    QKeySequence keys;
    QString where; // for the row's name when a key has several rows
    Ready ready;
    QList<Sight> sights;
};

// In the order walked, after the menus; Alt+F4 goes last.
const QList<KeyRow> &KeyTable()
{
    using K = QKeySequence;
    static const QList<KeyRow> rows{
        {K(Qt::CTRL | Qt::Key_O), {}, Ready::OnArticle, {{Sees::Box, "OpenDialogHTML"}}},
        {K(Qt::CTRL | Qt::Key_P), {}, Ready::AsLeft, {{Sees::Box, NoPrinter}}},
        {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Y), {}, Ready::AsLeft, {{Sees::Window, "downloadsWindow"}}},
        {K(Qt::CTRL | Qt::Key_H), {}, Ready::AsLeft, {{Sees::Window, "History"}}},
        {K(Qt::CTRL | Qt::Key_D), {}, Ready::AsLeft, {{Sees::Box, "Add to Favorites"}}},
        {K(Qt::CTRL | Qt::Key_F), {}, Ready::AsLeft, {{Sees::Window, "findDialog"}}},
        {K(Qt::Key_F5), {}, Ready::PageFocused, {{Sees::Fetched, "/article"}, {Sees::Address, "/article"}}},
        {K(Qt::CTRL | Qt::Key_R), {}, Ready::PageFocused, {{Sees::Fetched, "/article"}, {Sees::Address, "/article"}}},
        {K(Qt::CTRL | Qt::Key_W), {}, Ready::PageFocused, {{Sees::Closed}}},
        {K(Qt::CTRL | Qt::Key_F4), {}, Ready::OnArticle, {{Sees::Closed}}},
        {K(Qt::CTRL | Qt::Key_Plus), {}, Ready::PageFocused, {{Sees::Zoom, "Zoom: 110%"}}},
        {K(Qt::CTRL | Qt::Key_Equal), {}, Ready::AsLeft, {{Sees::Zoom, "Zoom: 125%"}}},
        {K(Qt::CTRL | Qt::Key_Minus), {}, Ready::AsLeft, {{Sees::Zoom, "Zoom: 110%"}}},
        {K(Qt::CTRL | Qt::Key_0), {}, Ready::AsLeft, {{Sees::Zoom, ""}}},
        {K(Qt::CTRL | Qt::Key_L), {}, Ready::PageFocused, {{Sees::Focus, "URLs"}}},
        {K(Qt::ALT | Qt::Key_D), {}, Ready::PageFocused, {{Sees::Focus, "URLs"}}},
        {K(Qt::Key_F6), {}, Ready::PageFocused, {{Sees::Focus, "URLs"}}},
        {K(Qt::ALT | Qt::Key_Left), {}, Ready::PageFocused, {{Sees::Address, "/start"}}},
        {K(Qt::ALT | Qt::Key_Right), {}, Ready::AsLeft, {{Sees::Address, "/article"}}},
        {K(Qt::CTRL | Qt::SHIFT | Qt::Key_U), {}, Ready::PageFocused,
            {{Sees::Reading, "Paragraph 3 tells of rivers"}, {Sees::Shown, "StopReadingButton"}}},
        {K(Qt::Key_Escape), "while reading", Ready::AsLeft, {{Sees::Hidden, "StopReadingButton"}}},
        {K(Qt::CTRL | Qt::ALT | Qt::Key_R), {}, Ready::PageFocused, {{Sees::Address, ReaderAddress}}},
        {K(Qt::CTRL | Qt::Key_C), "in a text field", Ready::FieldSelected, {{Sees::Clipboard, FieldText}}},
        {K(Qt::CTRL | Qt::Key_X), "in a text field", Ready::FieldSelected,
            {{Sees::Field, ""}, {Sees::Clipboard, FieldText}}},
        {K(Qt::CTRL | Qt::Key_V), "in a text field", Ready::AsLeft, {{Sees::Field, FieldText}}},
        {K(Qt::CTRL | Qt::Key_A), "in a text field", Ready::FieldFocused, {{Sees::Selected, FieldText}}},
        {K(Qt::Key_Delete), "in a text field", Ready::AsLeft, {{Sees::Field, ""}}},
        {K(Qt::Key_Escape), "in the IP panel", Ready::IpPanelFocused, {{Sees::Hidden, "PanelIP"}}},
        {K(Qt::Key_Return), "in the link list", Ready::LinkChosen,
            {{Sees::Address, "/second"}, {Sees::Hidden, "Panellinks"}}},
        {K(Qt::ALT | Qt::Key_F4), {}, Ready::AsLeft, {{Sees::Closed}}},
    };
    return rows;
}

QString Paragraphs(int count)
{
    QString html;
    for (int i = 1; i <= count; ++i)
        html += QStringLiteral("<p>Paragraph %1 tells of rivers and hills. It goes on for a while, as articles do, "
                               "with words enough to count as prose.</p>\n")
                    .arg(i);
    return html;
}

// A reading voice that takes each sentence and never finishes it, so that a
// reading stays under way until it is paused or stopped.
class HeldReadingVoice final : public ReadingVoice {
public:
    void speak(std::uint64_t, const QString &sentence, const QString &) override { spoken << sentence; }
    void pause() override { }
    void resume() override { }
    void stop() override { }
    void setRate(int) override { }

    QStringList spoken;
};

// A modal box as it was answered.
struct SeenBox {
    QString name;
    QString title;
    QString words;
    bool error = false;

    static SeenBox of(QDialog &dialog)
    {
        SeenBox seen{dialog.objectName(), dialog.windowTitle(), {}};
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            seen.words = box->text();
            seen.error = box->icon() == QMessageBox::Critical;
        } else {
            QStringList words;
            for (QLabel *label : dialog.findChildren<QLabel *>())
                if (!label->text().isEmpty())
                    words << label->text();
            // Questions show the address they are about in a text box.
            for (QPlainTextEdit *text : dialog.findChildren<QPlainTextEdit *>())
                words << text->toPlainText();
            seen.words = words.join(QLatin1Char(' '));
        }
        return seen;
    }
    bool is(const QString &what) const { return what == name || what == title || words.contains(what); }
    QString describe() const
    {
        return QStringLiteral("%1\"%2\" (%3): %4")
            .arg(error ? QStringLiteral("an error box ") : QString(), title, name, words.left(300));
    }
};

// The program's window as main() wires it, on pages from a loopback server,
// with fakes for the voice and the desktop. Every modal box is closed as it
// comes and written down.
struct Browser {
    LoopbackServer server;
    EngineProfile profile{EngineProfile::Kind::Private};
    FakeVoice voice;
    FakeConnection connection;
    FakeSystem system;
    FakeLauncher launcher;
    HeldReadingVoice readingVoice;
    ReadAloud readAloud{readingVoice};
    ReaderView readerView;
    BrowserStore store{BrowserStore::Kind::Private, QString()};
    DownloadManager downloads;
    QList<SeenBox> boxes;
    ModalDriver modalBoxes{ActiveModal,
        [this](QDialog &dialog) {
            boxes << SeenBox::of(dialog);
            dialog.reject();
        },
        ModalDriver::Times::Every};
    WebEngineAdapter *engine = nullptr;
    std::unique_ptr<QSignalSpy> loads;
    std::unique_ptr<TMainForm> window; // goes first

    QUrl article() const { return server.url(QStringLiteral("/article")); }
    QUrl second() const { return server.url(QStringLiteral("/second")); }

    bool start()
    {
        server.page(QStringLiteral("/start"), "<html><head><title>start</title></head><body>start</body></html>");
        server.page(QStringLiteral("/second"),
            "<html><head><title>Second page</title></head><body><p>The second page.</p></body></html>");
        server.page(QStringLiteral("/article"),
            QStringLiteral("<html lang=\"en\"><head><title>River news</title></head><body>"
                           "<nav><a href=\"/start\">Home</a> | <a href=\"/second\">Second page</a></nav>"
                           "<article><h1>River news</h1><p class=\"byline\">By Ann Writer</p>%1</article>"
                           "<form><label>Your name <input id=\"field\" type=\"text\"></label></form>"
                           "</body></html>")
                .arg(Paragraphs(8))
                .toUtf8());
        store.favorites().addFavorite(FavoritesStore::RootId, QStringLiteral("Second page"), second());

        MainServices services{voice, connection, system, launcher};
        services.clearPrivateData = [this] { profile.clearPrivateData(); };
        services.downloads = &downloads;
        services.readAloud = &readAloud;
        services.readerView = &readerView;
        services.store = &store;
        MainSettings settings;
        settings.startPage = server.url(QStringLiteral("/start")).toString();
        settings.findFolderRoot = FindRoot;
        settings.makerName = QStringLiteral("Ann Maker");
        settings.makerMail = QStringLiteral("ann@example.org");
        auto adapter = std::make_unique<WebEngineAdapter>(profile.profile());
        engine = adapter.get();
        loads = std::make_unique<QSignalSpy>(engine, &HtmlEngine::DownloadComplete);
        window = std::make_unique<TMainForm>(std::move(adapter), services, settings);
        window->show();
        return QTest::qWaitForWindowExposed(window.get())
            && WaitUntil([this] { return page()->url().path() == QLatin1String("/start") && !loads->isEmpty(); }, 20000)
            && goTo(article());
    }

    QWebEngineView *view() const { return window->findChild<QWebEngineView *>(); }
    QWebEnginePage *page() const { return view()->page(); }
    QComboBox *urls() const { return window->findChild<QComboBox *>(QStringLiteral("URLs")); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    bool goTo(const QUrl &url)
    {
        const qsizetype before = loads->size();
        EnterAddress(*urls(), url.toString(), Entry::Pasted);
        return WaitUntil([&] { return loads->size() > before && page()->url() == url; }, 20000);
    }

    QVariant js(const QString &script) const { return evaluateJavaScriptSync(page(), script); }

    // The window active, with the keyboard: a key pressed goes to it, not to
    // a box that has just gone.
    bool active()
    {
        window->activateWindow();
        return WaitUntil(
            [this] { return window->isActiveWindow() && QGuiApplication::focusWindow() == window->windowHandle(); },
            5000);
    }

    // Brings the window back on screen, active, with the article.
    bool onArticle()
    {
        if (!window->isVisible()) {
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                return false;
        }
        if (!active())
            return false;
        return page()->url() == article() || goTo(article());
    }

    bool focusField(Ready ready)
    {
        if (!onArticle() || !FocusPage(*view()))
            return false;
        QGuiApplication::clipboard()->clear();
        return js(QStringLiteral("(() => { const f = document.getElementById('field'); f.value = %1; f.focus(); %2;"
                                 " return document.activeElement === f; })()")
                      .arg(QStringLiteral("'%1'").arg(FieldText),
                          ready == Ready::FieldSelected ? QStringLiteral("f.select()")
                                                        : QStringLiteral("f.setSelectionRange(99, 99)")))
            .toBool();
    }

    bool ready(Ready ready)
    {
        switch (ready) {
        case Ready::AsLeft:
            // A box or window closed by the row before gives the window its
            // activation back, which hides its panels: waited for here, so
            // that it does not happen during the row.
            return !window->isVisible() || active();
        case Ready::OnArticle: return onArticle();
        case Ready::PageFocused: return onArticle() && FocusPage(*view());
        case Ready::FieldSelected:
        case Ready::FieldFocused: return focusField(ready);
        case Ready::IpPanelFocused: {
            if (!onArticle())
                return false;
            action("IPAddress1")->trigger();
            auto *memo = window->findChild<QPlainTextEdit *>(QStringLiteral("MemoIP"));
            memo->setFocus();
            return WaitUntil([memo] { return memo->hasFocus(); }, 5000);
        }
        case Ready::LinkChosen: {
            if (!onArticle())
                return false;
            action("AlllinksonPage1")->trigger();
            auto *list = window->findChild<QListWidget *>(QStringLiteral("ListBoxLinks"));
            const auto chosen = [list] {
                const QList<QListWidgetItem *> found = list->findItems(QStringLiteral("/second"), Qt::MatchContains);
                return found.isEmpty() ? nullptr : found.first();
            };
            if (!WaitUntil([&] { return chosen() != nullptr; }, 10000))
                return false;
            list->setCurrentItem(chosen());
            list->setFocus();
            return WaitUntil([list] { return list->hasFocus(); }, 5000);
        }
        }
        return false;
    }

    QList<QWidget *> openWindows() const
    {
        QList<QWidget *> open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != window.get() && widget->isVisible() && widget->windowType() != Qt::Popup
                && widget->windowType() != Qt::ToolTip)
                open << widget;
        return open;
    }
};

// One command walked: what it should show against what it showed.
class Walk {
public:
    Walk(Browser &browser, const QList<Sight> &sights, QAction *command)
        : b(browser)
        , m_sights(sights)
        , m_command(command)
        , m_boxes(b.boxes.size())
        , m_windows(b.openWindows())
        , m_url(b.page()->url())
        , m_phrases(b.voice.phrases.size())
        , m_searches(b.launcher.searched.size())
        , m_requests(b.server.requests.size())
        , m_spoken(b.readingVoice.spoken.size())
        , m_opened(b.launcher.opened.size())
        , m_started(qsizetype(b.launcher.started.size()))
    { }

    // Waits for every sight, or for a box the table does not expect; then a
    // moment more for a box that comes late. Empty when all was as expected.
    QString outcome()
    {
        WaitUntil([this] { return !unexpectedBoxes().isEmpty() || missing().isEmpty(); }, 20000);
        WaitUntil([this] { return !unexpectedBoxes().isEmpty(); }, 300);
        QStringList faults = unexpectedBoxes();
        faults += missing();
        faults += strays();
        tidy();
        return faults.join(QStringLiteral("; "));
    }

private:
    bool expects(Sees sees) const
    {
        return std::any_of(m_sights.begin(), m_sights.end(), [sees](const Sight &s) { return s.sees == sees; });
    }
    QList<SeenBox> newBoxes() const { return b.boxes.mid(m_boxes); }

    QStringList unexpectedBoxes() const
    {
        QStringList faults;
        for (const SeenBox &box : newBoxes()) {
            const bool expected = std::any_of(m_sights.begin(), m_sights.end(),
                [&box](const Sight &s) { return s.sees == Sees::Box && box.is(s.what); });
            if (!expected)
                faults << QStringLiteral("a box the table does not expect: %1").arg(box.describe());
        }
        return faults;
    }

    QList<QWidget *> newWindows() const
    {
        QList<QWidget *> opened;
        for (QWidget *widget : b.openWindows())
            if (!m_windows.contains(widget))
                opened << widget;
        return opened;
    }

    QString field(const QString &property) const
    {
        return b.js(QStringLiteral("(f => %1)(document.getElementById('field'))").arg(property)).toString();
    }

    // What the sight shows instead; empty once it shows.
    QString unmet(const Sight &sight) const
    {
        const auto seen = [](bool ok, const QString &instead) { return ok ? QString() : instead; };
        QWidget *part = b.window->findChild<QWidget *>(sight.what);
        switch (sight.sees) {
        case Sees::Box:
            for (const SeenBox &box : newBoxes())
                if (box.is(sight.what))
                    return {};
            return QStringLiteral("no such box came");
        case Sees::Window:
            for (QWidget *window : newWindows())
                if (window->objectName() == sight.what || window->windowTitle() == sight.what)
                    return {};
            return QStringLiteral("no such window opened");
        case Sees::Shown: return seen(part && part->isVisible(), QStringLiteral("it is not in view"));
        case Sees::Hidden: return seen(part && !part->isVisible(), QStringLiteral("it is in view"));
        case Sees::Phrase: {
            const QStringList said = b.voice.phrases.mid(m_phrases);
            return seen(said.contains(sight.what), QStringLiteral("said: %1").arg(said.join(QLatin1String(" | "))));
        }
        case Sees::Reading: {
            const QString sentences = b.readAloud.sentences().join(QLatin1Char(' '));
            return seen(b.readingVoice.spoken.size() > m_spoken && sentences.contains(sight.what),
                QStringLiteral("read: %1").arg(b.readingVoice.spoken.mid(m_spoken).join(QLatin1String(" | "))));
        }
        case Sees::Renamed:
            return seen(m_command && m_command->text() == sight.what,
                QStringLiteral("it reads %1").arg(m_command ? m_command->text() : QString()));
        case Sees::Address: {
            const QString address = b.page()->url().toString();
            const QString box = b.urls()->currentText();
            return seen(address.contains(sight.what) && box.contains(sight.what),
                QStringLiteral("the page is at %1, the address box shows %2").arg(address, box));
        }
        case Sees::Fetched:
            return seen(b.server.requests.mid(m_requests).contains(sight.what),
                QStringLiteral("fetched: %1").arg(b.server.requests.mid(m_requests).join(QLatin1String(", "))));
        case Sees::FolderSearch:
            return seen(b.launcher.searched.mid(m_searches).contains(sight.what),
                QStringLiteral("searched: %1").arg(b.launcher.searched.mid(m_searches).join(QLatin1String(", "))));
        case Sees::Clipboard: {
            const QString text = QGuiApplication::clipboard()->text();
            return seen(text == sight.what, QStringLiteral("the clipboard holds \"%1\"").arg(text));
        }
        case Sees::Field: {
            const QString value = field(QStringLiteral("f.value"));
            return seen(value == sight.what, QStringLiteral("the field holds \"%1\"").arg(value));
        }
        case Sees::Selected: {
            const QString selected = field(QStringLiteral("f.value.substring(f.selectionStart, f.selectionEnd)"));
            return seen(selected == sight.what, QStringLiteral("\"%1\" is selected").arg(selected));
        }
        case Sees::Focus: {
            QWidget *focus = QApplication::focusWidget();
            return seen(part && focus && (focus == part || part->isAncestorOf(focus)),
                QStringLiteral("the focus is in %1")
                    .arg(QLatin1String(focus ? focus->metaObject()->className() : "nothing")));
        }
        case Sees::Zoom: {
            auto *zoom = b.window->findChild<QLabel *>(QStringLiteral("ZoomLevel"));
            const QString shown = zoom->isVisible() ? zoom->text() : QString();
            return seen(shown == sight.what, QStringLiteral("the status bar shows \"%1\"").arg(shown));
        }
        case Sees::Listed: {
            auto *list = b.window->findChild<QListWidget *>(QStringLiteral("ListBoxLinks"));
            return seen(!list->findItems(sight.what, Qt::MatchContains).isEmpty(),
                QStringLiteral("the list holds: %1").arg(ItemTexts(*list).join(QLatin1String(", "))));
        }
        case Sees::Closed: return seen(!b.window->isVisible(), QStringLiteral("the window is open"));
        }
        return QStringLiteral("an unknown sight");
    }

    static QString name(const Sight &sight)
    {
        static const char *const names[] = {"the box", "the window", "in view:", "out of view:", "the phrase",
            "the article read aloud:", "the menu text", "the address", "a fetch of", "a folder search in",
            "the clipboard holding", "the field holding", "selected in the field:", "the focus in",
            "the zoom shown:", "the link list holding", "the window closed"};
        return QStringLiteral("%1 \"%2\"").arg(QLatin1String(names[int(sight.sees)]), sight.what);
    }

    QStringList missing() const
    {
        QStringList faults;
        for (const Sight &sight : m_sights)
            if (const QString instead = unmet(sight); !instead.isEmpty())
                faults << QStringLiteral("expected %1, but %2").arg(name(sight), instead);
        return faults;
    }

    // What came that the row does not name.
    QStringList strays() const
    {
        QStringList faults;
        for (QWidget *window : newWindows()) {
            const bool expected = std::any_of(m_sights.begin(), m_sights.end(), [window](const Sight &s) {
                return s.sees == Sees::Window && (window->objectName() == s.what || window->windowTitle() == s.what);
            });
            if (!expected)
                faults << QStringLiteral("a window the table does not expect: \"%1\" (%2)")
                              .arg(window->windowTitle(), window->objectName());
        }
        if (!expects(Sees::Address) && b.window->isVisible() && b.page()->url() != m_url)
            faults << QStringLiteral("the page went to %1").arg(b.page()->url().toString());
        if (!expects(Sees::Phrase) && b.voice.phrases.size() > m_phrases)
            faults
                << QStringLiteral("the voice said: %1").arg(b.voice.phrases.mid(m_phrases).join(QLatin1String(" | ")));
        if (!expects(Sees::FolderSearch) && b.launcher.searched.size() > m_searches)
            faults << QStringLiteral("a folder search started");
        if (b.launcher.opened.size() > m_opened || qsizetype(b.launcher.started.size()) > m_started)
            faults << QStringLiteral("another program was asked to start");
        return faults;
    }

    // Closes what the command opened, so that the next row starts clean.
    void tidy() const
    {
        for (QWidget *window : newWindows())
            window->close();
        for (const Sight &sight : m_sights)
            if (sight.sees == Sees::Shown && Panels.contains(sight.what))
                b.window->findChild<QWidget *>(sight.what)->hide();
    }

    Browser &b;
    QList<Sight> m_sights;
    QAction *m_command;
    qsizetype m_boxes;
    QList<QWidget *> m_windows;
    QUrl m_url;
    qsizetype m_phrases;
    qsizetype m_searches;
    qsizetype m_requests;
    qsizetype m_spoken;
    qsizetype m_opened;
    qsizetype m_started;
};

// A command as the menu bar holds it, with where it is.
struct MenuEntry {
    QAction *action;
    QString path; // "View > Reader View"
};

QString MenuText(const QAction *action)
{
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

void CollectMenu(QMenu *menu, const QString &path, QList<MenuEntry> &entries)
{
    // Menus that fill themselves do so as a person opens them.
    emit menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString here = path + QStringLiteral(" > ") + MenuText(action);
        if (action->menu())
            CollectMenu(action->menu(), here, entries);
        else
            entries << MenuEntry{action, here};
    }
}

QList<MenuEntry> MenuEntries(QMainWindow &window)
{
    QList<MenuEntry> entries;
    for (QAction *top : window.menuBar()->actions())
        if (top->menu())
            CollectMenu(top->menu(), MenuText(top), entries);
    return entries;
}

// Whether object belongs to window itself rather than to one of its dialogs.
bool InWindow(const QObject *object, const QWidget *window)
{
    for (; object; object = object->parent())
        if (object->isWidgetType())
            return static_cast<const QWidget *>(object)->window() == window;
    return false;
}

bool Names(const MenuRow &row, const QAction *action)
{
    return row.command == action->objectName() || row.command == MenuText(action);
}

} // namespace

class MenuWalkTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menuCommand_data();
    void menuCommand();
    void shortcut_data();
    void shortcut();

private:
    std::unique_ptr<Browser> m_browser;
};

void MenuWalkTest::initTestCase()
{
    // Exit and Alt+F4 close the only window; the walk goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    m_browser = std::make_unique<Browser>();
    QVERIFY2(m_browser->start(), "the article did not load");
}

void MenuWalkTest::cleanupTestCase()
{
    m_browser.reset();
}

void MenuWalkTest::menuCommand_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("path");
    const QList<MenuEntry> entries = MenuEntries(*m_browser->window);
    const QList<MenuRow> &table = MenuTable();
    for (int i = 0; i < table.size(); ++i) {
        const auto entry = std::find_if(
            entries.begin(), entries.end(), [&](const MenuEntry &e) { return Names(table[i], e.action); });
        QTest::newRow(qPrintable(entry != entries.end() ? entry->path : table[i].command))
            << i << (entry != entries.end() ? entry->path : QString());
    }
    for (const MenuEntry &entry : entries) {
        if (std::none_of(table.begin(), table.end(), [&](const MenuRow &row) { return Names(row, entry.action); }))
            QTest::newRow(qPrintable(entry.path)) << -1 << entry.path;
    }
}

void MenuWalkTest::menuCommand()
{
    QFETCH(int, row);
    QFETCH(QString, path);
    Browser &b = *m_browser;
    if (row < 0)
        QFAIL(qPrintable(QStringLiteral("%1 has no row in the walk's table: say what a person sees").arg(path)));
    const MenuRow &expected = MenuTable()[row];
    if (path.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 is in none of the menus").arg(expected.command)));
    QVERIFY2(b.ready(expected.ready), "the window could not be made ready for the command");

    QAction *action = nullptr;
    for (const MenuEntry &entry : MenuEntries(*b.window))
        if (entry.path == path)
            action = entry.action;
    QVERIFY(action);
    QVERIFY2(action->isEnabled(), "the command is greyed out");
    Walk walk(b, expected.sights, action);
    action->trigger();
    const QString faults = walk.outcome();
    QVERIFY2(faults.isEmpty(), qPrintable(faults));

    // A part a command hides comes back when it is given again.
    if (action->isCheckable()) {
        Walk back(b, {}, action);
        action->trigger();
        QCOMPARE(back.outcome(), QString());
        for (const Sight &sight : expected.sights)
            if (sight.sees == Sees::Hidden)
                QVERIFY2(b.window->findChild<QWidget *>(sight.what)->isVisible(), qPrintable(sight.what));
    }
}

void MenuWalkTest::shortcut_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("missing");
    const QList<KeyRow> &table = KeyTable();
    for (int i = 0; i < table.size(); ++i) {
        const QString keys = table[i].keys.toString();
        QTest::newRow(qPrintable(table[i].where.isEmpty() ? keys : keys + QLatin1Char(' ') + table[i].where))
            << i << QString();
    }
    // Every key the window answers has a row; its dialogs' keys are theirs.
    QWidget *window = m_browser->window.get();
    QList<QPair<QKeySequence, QString>> keys;
    for (QAction *action : window->findChildren<QAction *>())
        for (const QKeySequence &key : action->shortcuts())
            if (InWindow(action, window))
                keys.append({key, MenuText(action)});
    for (QShortcut *shortcut : window->findChildren<QShortcut *>())
        for (const QKeySequence &key : shortcut->keys())
            if (InWindow(shortcut, window))
                keys.append({key, shortcut->parent()->objectName()});
    for (const auto &[key, owner] : std::as_const(keys)) {
        if (std::none_of(table.begin(), table.end(), [&key](const KeyRow &row) { return row.keys == key; }))
            QTest::newRow(qPrintable(key.toString())) << -1 << QStringLiteral("%1 (%2)").arg(key.toString(), owner);
    }
}

void MenuWalkTest::shortcut()
{
    QFETCH(int, row);
    QFETCH(QString, missing);
    Browser &b = *m_browser;
    if (row < 0)
        QFAIL(qPrintable(
            QStringLiteral("the key %1 has no row in the walk's table: say what a person sees").arg(missing)));
    const KeyRow &expected = KeyTable()[row];
    QVERIFY2(b.ready(expected.ready), "the window could not be made ready for the key");

    Walk walk(b, expected.sights, nullptr);
    QWidget *focus = QApplication::focusWidget();
    QTest::keySequence(focus && b.window->isAncestorOf(focus) ? focus : b.window.get(), expected.keys);
    const QString faults = walk.outcome();
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

int main(int argc, char **argv)
{
    PrepareEngineEnvironment();
    // The reader view's pages are the engine's to know before it starts.
    OwnPages::RegisterScheme();
    // No printer, whatever the machine has: printing stops at its dialogs
    // and its refusal.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    Application app(argc, argv);
    MenuWalkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_menu_walk.moc"
