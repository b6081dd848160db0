/*
 * Connects the menu's reading commands and the status bar's two buttons to a ReadAloud and a
 * ReaderView, either of which may be null. Commands go to those objects, and what the window shows
 * follows from their signals: each change of state passes through showReadingState, which sets the
 * actions, the buttons and the spoken announcement. The reader may be busy with another window's
 * page, so its state is compared with this window's engine before the buttons or announcements
 * follow it. The reading rate lives in the settings, not in a member.
 */
#include "mainwindow/ReadingFeature.h"

#include "ui_Main.h"

#include "common/ProgramName.h"
#include "engine/HtmlEngine.h"
#include "common/PageAnnouncer.h"
#include "reading/ReadAloud.h"
#include "reading/ReaderView.h"
#include "reading/ReadingVoice.h"

#include <QInputDialog>
#include <QMenu>
#include <QSettings>
#include <QToolButton>

namespace {
// Where the reading rate is kept (a private run keeps its settings nowhere).
constexpr auto ReadingRateKey = "reading/wordsPerMinute";

namespace Text {
const auto Started = QStringLiteral("Reading aloud");
const auto Paused = QStringLiteral("Reading paused");
const auto Resumed = QStringLiteral("Reading resumed");
const auto Stopped = QStringLiteral("Reading stopped");
} // namespace Text

// The button takes its text, its enabled state and its click from the action, so it needs no
// handler of its own and cannot differ from the menu item.
QToolButton *StatusButton(QAction *action, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Framed: flat, among the status bar's texts, it read as one more text.
    button->setAutoRaise(false);
    button->setAccessibleName(action->text());
    return button;
}
} // namespace

ReadingFeature::ReadingFeature(WindowHost &host, Ui::TMainForm &form, ReadAloud *readAloud, ReaderView *readerView)
    : WindowFeature(host)
    , ui(form)
    , m_readAloud(readAloud)
    , m_readerView(readerView)
    , m_pauseReading(StatusButton(form.PauseReading1, QStringLiteral("PauseReadingButton"), form.StatusBar1))
    , m_stopReading(StatusButton(form.StopReading1, QStringLiteral("StopReadingButton"), form.StatusBar1))
{
    host.addStatusPart(m_pauseReading);
    host.addStatusPart(m_stopReading);
    // Both stay hidden until showReadingState finds that this window's page is being read.
    m_pauseReading->hide();
    m_stopReading->hide();

    handle(ui.ReadAloud1, &QAction::triggered, [this] { ReadAloud1Click(); });
    handle(ui.PauseReading1, &QAction::triggered, [this] {
        if (m_readAloud)
            m_readAloud->pauseOrResume();
    });
    handle(ui.StopReading1, &QAction::triggered, [this] {
        if (m_readAloud)
            m_readAloud->stop();
    });
    handle(ui.ReadingSpeed1, &QAction::triggered, [this] { ReadingSpeed1Click(); });
    handle(ui.ReaderView1, &QAction::triggered, [this] { ReaderView1Click(); });
    // Esc stops a reading only while there is one: otherwise it is the
    // address box's and the page's.
    ui.StopReading1->setShortcutContext(Qt::WindowShortcut);
    QWidget *window = host.window();
    // Without a reader the menu items stay connected, but their handlers do nothing.
    if (m_readAloud) {
        connect(m_readAloud, &ReadAloud::stateChanged, this, &ReadingFeature::showReadingState);
        // A failure is reported in the active window, and in an inactive one only if the reader is
        // not idle. With the reader idle, inactive windows stay quiet.
        connect(m_readAloud, &ReadAloud::failed, this, [this, window](const QString &message) {
            if (window->isActiveWindow() || m_readAloud->state() != ReadingState::Idle)
                m_host.reportLater(message);
        });
        connect(m_readAloud, &ReadAloud::nothingToRead, this, [this, window] {
            if (window->isActiveWindow())
                m_host.showStatus(QStringLiteral("There is no text to read on this page."));
        });
    }
    if (m_readerView) {
        connect(m_readerView, &ReaderView::shown, this, [this] { m_readerAsked = false; });
        // Only a window that asked for Reader View says there is no article. The exchange clears
        // the request as it is read, so one request gives at most one message.
        connect(m_readerView, &ReaderView::nothingToShow, this, [this] {
            if (std::exchange(m_readerAsked, false))
                m_host.showStatus(QStringLiteral("There is no article on this page to show in Reader View."));
        });
    }
    connect(&host.engine(), &HtmlEngine::ContextMenuRequested, this, &ReadingFeature::showPageMenu);
}

int ReadingFeature::rate() const
{
    // Read from the settings each time, so a rate chosen in another window counts here too. With
    // nothing stored it is the normal rate.
    return QSettings().value(QLatin1String(ReadingRateKey), ReadingVoice::NormalRate).toInt();
}

void ReadingFeature::ReadAloud1Click()
{
    if (!m_readAloud)
        return;
    // Rate and page are handed over before the start, so a reading begins with the stored rate and
    // this window's page, whatever the reader was last used for.
    m_readAloud->setRate(rate());
    m_readAloud->setPage(&m_host.engine());
    m_readAloud->start();
}

void ReadingFeature::ReadingSpeed1Click()
{
    bool ok = false;
    const int chosen = QInputDialog::getInt(m_host.window(), QString::fromLatin1(ProgramName),
        QStringLiteral("Reading speed in words per minute (%1 is normal):").arg(ReadingVoice::NormalRate), rate(),
        ReadingVoice::MinimumRate, ReadingVoice::MaximumRate, 5, &ok);
    // Cancel leaves both the stored rate and the reader as they were; the number returned then is
    // not a choice.
    if (!ok)
        return;
    // Stored even when there is no reader, while a reader that exists also gets the new rate at
    // once instead of at its next start.
    QSettings().setValue(QLatin1String(ReadingRateKey), chosen);
    if (m_readAloud)
        m_readAloud->setRate(chosen);
}

void ReadingFeature::ReaderView1Click()
{
    // A page that is already a reader page is not converted again.
    if (!m_readerView || ReaderView::isReaderPage(m_host.engine().url()))
        return;
    // Set before the call, so that an answer signalled from inside show still finds the request
    // noted.
    m_readerAsked = true;
    m_readerView->show(m_host.engine());
}

void ReadingFeature::showReadingState()
{
    const ReadingState state = m_readAloud->state();
    const bool reading = state != ReadingState::Idle;
    // The actions follow the reader whichever window's page it reads, so a reading can be paused
    // or stopped from here too; only the buttons below depend on the page being this window's.
    ui.PauseReading1->setEnabled(reading);
    ui.StopReading1->setEnabled(reading);
    ui.PauseReading1->setText(
        state == ReadingState::Paused ? QStringLiteral("Resume Reading") : QStringLiteral("Pause Reading"));
    // The accessible name was copied from the action when the button was made and does not follow
    // its text, so it is renewed when Pause becomes Resume.
    m_pauseReading->setAccessibleName(ui.PauseReading1->text());
    // The status bar's controls show in the window whose page is read.
    const bool here = reading && m_readAloud->isReading(&m_host.engine());
    m_pauseReading->setVisible(here);
    m_stopReading->setVisible(here);
    // A reading of another window's page is none of this window's.
    announceReading(here ? state : ReadingState::Idle);
}

void ReadingFeature::announceReading(ReadingState state)
{
    // Said in the window whose page is read, as its state changes: the voice
    // reading the page does not tell a screen reader's user that it began,
    // paused or stopped.
    const ReadingState before = std::exchange(m_announcedState, state);
    // The reader's signal can come without a change for this window, for example when another
    // window's page is paused: that is Idle before and after here, and nothing is said.
    if (state == before)
        return;
    // Looked up at the first real change, so a window whose page is never read does not ask for an
    // announcer.
    if (!m_announcer)
        m_announcer = PageAnnouncer::inHolder(m_host.window());
    switch (state) {
    case ReadingState::Reading:
        // Reading after Paused is announced as resumed, and after Idle as started, which is why
        // the earlier state is kept.
        m_announcer->announce(before == ReadingState::Paused ? Text::Resumed : Text::Started);
        break;
    case ReadingState::Paused: m_announcer->announce(Text::Paused); break;
    // Also reached when the reader moves on to another window's page, since the caller passes Idle
    // for that.
    case ReadingState::Idle: m_announcer->announce(Text::Stopped); break;
    }
}

void ReadingFeature::showPageMenu(const QPoint &globalPosition)
{
    // The engine's standard menu is extended, not replaced. popup returns while the menu is still
    // open, so the menu deletes itself on closing instead of being deleted here.
    QMenu *menu = m_host.engine().createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(ui.ReadAloud1);
    // Stop is offered only during a reading; the action's enabled state, kept by showReadingState,
    // tells.
    if (ui.StopReading1->isEnabled())
        menu->addAction(ui.StopReading1);
    menu->addAction(ui.ReaderView1);
    menu->popup(globalPosition);
}
