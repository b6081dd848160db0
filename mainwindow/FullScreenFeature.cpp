#include "mainwindow/FullScreenFeature.h"

#include "ui_Main.h"

#include "engine/HtmlEngine.h"
#include "mainwindow/FullScreenNotice.h"
#include "common/PageAnnouncer.h"

#include <QShortcut>

FullScreenFeature::FullScreenFeature(WindowHost &host, Ui::TMainForm &form)
    : WindowFeature(host)
    , ui(form)
{
    connect(&host.engine(), &HtmlEngine::FullScreenRequested, this,
        [this](FullScreenChange change) { RunHandler([&] { WebBrowser1FullScreenRequested(change); }); },
        Qt::DirectConnection);
}

void FullScreenFeature::WebBrowser1FullScreenRequested(FullScreenChange change)
{
    change.accept();
    if (!change.entering())
        return leave();
    QWidget *window = m_host.window();
    // Every time, so that a page cannot fill the screen unannounced and draw
    // a window of its own over it.
    if (!m_notice)
        m_notice = new FullScreenNotice(window);
    m_notice->show(change.origin().host(QUrl::FullyEncoded));
    // The notice is a window that never takes the focus, which a screen
    // reader does not read out by itself.
    if (!m_announcer)
        m_announcer = PageAnnouncer::inHolder(window);
    m_announcer->announce(m_notice->text());
    if (m_before)
        return;
    // Everything but the page goes, to come back exactly as it was.
    Before before{window->saveGeometry(), window->windowState(), {}};
    for (QWidget *part : std::initializer_list<QWidget *>{ui.MainMenu1, ui.CoolBar1, ui.PanelProgress, ui.StatusBar1,
             ui.ZoomPanel, ui.PanelIP, ui.Panellinks}) {
        before.visible.append({part, part->isVisible()});
        part->hide();
    }
    m_before = std::move(before);
    if (!m_leaveFullScreen) {
        m_leaveFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        m_leaveFullScreen->setContext(Qt::WindowShortcut);
        connect(m_leaveFullScreen, &QShortcut::activated, this, [this] { m_host.engine().exitFullScreen(); });
    }
    m_leaveFullScreen->setEnabled(true);
    window->showFullScreen();
}

void FullScreenFeature::leave()
{
    if (!m_before)
        return;
    const Before before = *std::exchange(m_before, std::nullopt);
    if (m_notice)
        m_notice->hide();
    m_leaveFullScreen->setEnabled(false);
    QWidget *window = m_host.window();
    window->setWindowState(before.state);
    window->restoreGeometry(before.geometry);
    for (const auto &[part, visible] : before.visible)
        part->setVisible(visible);
}
