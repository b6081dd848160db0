#include "engine/WebEngineAdapter.h"

#include "app/VantreelError.h"
#include "engine/AddressToUrl.h"
#include "engine/EnginePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineFindTextResult>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// Page scripts take their inputs as JSON data, never as pasted text.
QString jsonArgument(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::optional<QWebEnginePage::WebAction> editAction(EngineCommand command)
{
    switch (command) {
    case EngineCommand::Cut: return QWebEnginePage::Cut;
    case EngineCommand::Copy: return QWebEnginePage::Copy;
    case EngineCommand::Paste: return QWebEnginePage::Paste;
    case EngineCommand::Undo: return QWebEnginePage::Undo;
    case EngineCommand::Redo: return QWebEnginePage::Redo;
    case EngineCommand::SelectAll: return QWebEnginePage::SelectAll;
    default: return std::nullopt;
    }
}

} // namespace

WebEngineAdapter::WebEngineAdapter(QObject *parent)
    : HtmlEngine(parent)
    , m_view(new QWebEngineView)
    , m_page(new EnginePage(m_view))
{
    m_view->setPage(m_page);
    connect(m_page, &EnginePage::navigationRequested, this,
        [this](const QUrl &url) { emit BeforeNavigate2(url.toString()); });
    connect(m_page, &QWebEnginePage::loadStarted, this, &HtmlEngine::DownloadBegin);
    connect(m_page, &QWebEnginePage::loadFinished, this, &HtmlEngine::DownloadComplete);
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) { emit ProgressChange(progress, 100); });
}

WebEngineAdapter::~WebEngineAdapter()
{
    // Until a window adopts the view, the adapter owns it.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget *WebEngineAdapter::view()
{
    return m_view;
}

void WebEngineAdapter::Navigate(const QString &address)
{
    const QUrl url = AddressToUrl(address);
    if (!url.isValid())
        throw VantreelError(QStringLiteral("\"%1\" is not a valid address").arg(address));
    m_page->load(url);
}

void WebEngineAdapter::Stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebEngineAdapter::ExecWB(EngineCommand command, ExecOption)
{
    if (const auto action = editAction(command)) {
        m_page->triggerAction(*action);
        return;
    }
    if (command == EngineCommand::Delete) {
        m_page->runJavaScript(QStringLiteral("document.execCommand('delete')"), QWebEngineScript::ApplicationWorld);
        return;
    }
    throw VantreelError(QStringLiteral("This command is not available yet"));
}

int WebEngineAdapter::QueryStatusWB(EngineCommand command)
{
    if (const auto action = editAction(command)) {
        const bool enabled = m_page->action(*action)->isEnabled();
        return CommandStatus::Supported | (enabled ? CommandStatus::Enabled : 0);
    }
    return CommandStatus::Supported | (hasDocument() ? CommandStatus::Enabled : 0);
}

bool WebEngineAdapter::hasDocument() const
{
    return !m_page->url().isEmpty();
}

void WebEngineAdapter::findText(
    const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done)
{
    QWebEnginePage::FindFlags flags;
    if (matchCase)
        flags |= QWebEnginePage::FindCaseSensitively;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    m_page->findText(text, flags,
        [done = std::move(done)](const QWebEngineFindTextResult &result) { done(result.numberOfMatches() > 0); });
}

void WebEngineAdapter::pageSource(std::function<void(QString html)> done)
{
    m_page->toHtml([done = std::move(done)](const QString &html) { done(html); });
}

void WebEngineAdapter::setZoom(const QString &zoomText, Done done)
{
    const QString script = QStringLiteral("(function (zoom) {"
                                          "  if (!document.body) return 'The page has no body to zoom';"
                                          "  document.body.style.zoom = zoom;"
                                          "  return '';"
                                          "})(%1)")
                               .arg(jsonArgument(zoomText));
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [done = std::move(done)](const QVariant &result) {
        if (!result.isValid())
            done(QStringLiteral("The page refused the zoom"));
        else if (const QString error = result.toString(); !error.isEmpty())
            done(error);
        else
            done(std::nullopt);
    });
}

void WebEngineAdapter::collectLinks(std::function<void(QStringList targets)> done)
{
    m_page->runJavaScript(QStringLiteral("Array.from(document.links, link => link.href)"),
        QWebEngineScript::ApplicationWorld,
        [done = std::move(done)](const QVariant &result) { done(result.toStringList()); });
}
