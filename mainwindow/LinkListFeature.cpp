#include "mainwindow/LinkListFeature.h"

#include "ui_Main.h"

#include "common/PageAnnouncer.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/LinkListPanel.h"
#include "mainwindow/NavigationFeature.h"
#include "speech/SpeechVoice.h"

#include <QShortcut>

namespace {
const auto Described = QStringLiteral("Enter or a double click goes to the chosen link; Esc closes the panel.");
} // namespace

LinkListFeature::LinkListFeature(
    WindowHost &host, Ui::TMainForm &ui, SpeechVoice &voice, NavigationFeature &navigation)
    : WindowFeature(host)
    , m_voice(voice)
    , m_navigation(navigation)
    , m_links(new LinkListPanel(ui.Panellinks, ui.ListBoxLinks, this))
    , m_announcer(new PageAnnouncer(ui.Panellinks))
{
    ui.Panellinks->setAccessibleDescription(Described);
    // Activation hides it too; until the window is first activated (a
    // desktop without a window manager may never do so) it stays out of view.
    ui.Panellinks->hide();
    handle(ui.AlllinksonPage1, &QAction::triggered, [this] { AlllinksonPage1Click(); });
    handle(ui.ListBoxLinks, &QListWidget::itemDoubleClicked, [this] { ListBoxLinksDblClick(); });
    auto *openLink = new QShortcut(QKeySequence(Qt::Key_Return), ui.ListBoxLinks, nullptr, nullptr, Qt::WidgetShortcut);
    handle(openLink, &QShortcut::activated, [this] { ListBoxLinksDblClick(); });
    handle(ui.SpeedButton9, &QToolButton::clicked, [this] { m_links->hide(); });
    connect(&host.engine(), &HtmlEngine::BeforeNavigate2, m_links, &LinkListPanel::pageLeft);
}

void LinkListFeature::activated()
{
    m_links->hide();
}

void LinkListFeature::AlllinksonPage1Click()
{
    // Asked first, the page gathers its links while the phrase is spoken;
    // the answer is taken once the phrase has ended.
    m_host.engine().collectLinks(m_links->request());
    m_voice.SpeakPhrase(QStringLiteral("Wait one second please."));
    m_links->show();
    m_announcer->announce(QStringLiteral("Links panel. ") + Described);
}

void LinkListFeature::ListBoxLinksDblClick()
{
    const std::optional<QString> target = m_links->chosen();
    if (!target)
        return;
    m_navigation.go(*target, NavigationFeature::Then::PageAddress);
    m_links->hide();
}
