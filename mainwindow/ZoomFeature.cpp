#include "mainwindow/ZoomFeature.h"

#include "ui_Main.h"

#include "common/PageAnnouncer.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/PageZoom.h"
#include "mainwindow/WheelZoom.h"
#include "speech/SpeechVoice.h"
#include "store/BrowserStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QStatusBar>

namespace {
namespace Text {
const auto Described = QStringLiteral("Type a zoom factor or pick one from the list; Esc closes the panel.");
const auto Opened = QStringLiteral("Zoom panel. ") + Described;
} // namespace Text
} // namespace

ZoomFeature::ZoomFeature(WindowHost &host, Ui::TMainForm &form, SpeechVoice &voice, BrowserStore *store)
    : WindowFeature(host)
    , ui(form)
    , m_voice(voice)
    , m_store(store)
    , m_zoomLevel(new QLabel(form.StatusBar1))
{
    m_zoomLevel->setObjectName(QStringLiteral("ZoomLevel"));
    m_host.addStatusPart(m_zoomLevel);
    m_zoomLevel->hide();

    for (const auto &[keys, direction] : std::initializer_list<std::pair<QKeySequence, int>>{
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1}, {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
             {QKeySequence(Qt::CTRL | Qt::Key_Minus), -1}, {QKeySequence(Qt::CTRL | Qt::Key_0), 0}}) {
        auto *shortcut = new QShortcut(keys, host.window());
        connect(shortcut, &QShortcut::activated, this, [this, direction = direction] { zoomStep(direction); });
    }
    auto *wheelZoom = new WheelZoom(this);
    wheelZoom->watch(host.engine().view());
    connect(wheelZoom, &WheelZoom::stepped, this, [this](int direction) { zoomStep(direction); });

    // A site's zoom is given back on each of its pages.
    connect(&host.engine(), &HtmlEngine::NavigateComplete2, this, [this](const QString &url) {
        if (m_store)
            applyZoom(m_store->siteZoom().zoomFor(QUrl(url).host()), false);
    });

    ui.ZoomPanel->hide();
    ui.ZoomPanel->setAccessibleDescription(Text::Described);
    // Each key sets the zoom typed so far; a completion would add a second
    // zoom, of text the person did not type, at each key.
    ui.ZoomPage->setCompleter(nullptr);
    ui.ZoomPage->setCurrentText(QStringLiteral("ZoomPage"));
    handle(ui.N1001, &QAction::triggered, [this] { showZoomPanel(); });
    handle(ui.SpeedButton1, &QToolButton::clicked, [this] { ui.ZoomPanel->hide(); });
    connect(ui.ZoomPage, &QComboBox::editTextChanged, this,
        [this](const QString &text) { RunHandler([&] { ZoomPageChange(text); }); });
}

void ZoomFeature::zoomStep(int direction)
{
    applyZoom(NextZoom(m_host.engine().zoomFactor(), direction), true);
}

void ZoomFeature::applyZoom(double factor, bool remember)
{
    HtmlEngine &engine = m_host.engine();
    engine.setZoomFactor(factor);
    if (remember && m_store && !engine.url().host().isEmpty())
        m_store->siteZoom().setZoom(engine.url().host(), factor);
    showZoomLevel();
}

void ZoomFeature::showZoomLevel()
{
    const int percent = qRound(m_host.engine().zoomFactor() * 100);
    m_zoomLevel->setText(QStringLiteral("Zoom: %1%").arg(percent));
    m_zoomLevel->setVisible(percent != 100);
}

void ZoomFeature::showZoomPanel()
{
    ui.ZoomPanel->show();
    ui.ZoomPanel->raise();
    // The person types the factor at once, over what the box held; a screen
    // reader says where the keys now go.
    ui.ZoomPage->setFocus(Qt::ShortcutFocusReason);
    ui.ZoomPage->lineEdit()->selectAll();
    if (!m_announcer)
        m_announcer = new PageAnnouncer(ui.ZoomPanel);
    m_announcer->announce(Text::Opened);
    m_voice.SpeakPhrase(QStringLiteral("You can manipulatin with page."));
}

void ZoomFeature::ZoomPageChange(const QString &zoomText)
{
    // The panel hides once the page has taken the zoom; on an error it stays.
    m_host.engine().setZoom(zoomText, [this, panel = QPointer<QWidget>(ui.ZoomPanel)](std::optional<QString> error) {
        if (!panel)
            return;
        if (error)
            m_host.reportLater(*error);
        else
            panel->hide();
    });
}
