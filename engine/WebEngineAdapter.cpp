#include "engine/WebEngineAdapter.h"

#include "common/VantreelError.h"
#include "engine/AddressToUrl.h"
#include "engine/EnginePage.h"
#include "engine/FindDialog.h"
#include "engine/PagePrinter.h"
#include "engine/PageProperties.h"
#include "engine/PagePropertiesDialog.h"
#include "engine/PageSourceWindow.h"
#include "engine/ViewToolTips.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

namespace Text {
const auto PropertiesUnreadable = QStringLiteral("The page did not tell its properties");
const auto NotSupported = QStringLiteral("This command is not supported");
} // namespace Text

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

void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

WebEngineAdapter::WebEngineAdapter(QObject *parent)
    : WebEngineAdapter(nullptr, parent)
{ }

WebEngineAdapter::WebEngineAdapter(std::unique_ptr<QPrinter> printer, QObject *parent)
    : HtmlEngine(parent)
    , m_view(new QWebEngineView)
    , m_page(new EnginePage(m_view))
{
    m_view->setPage(m_page);
    new ViewToolTips(m_view); // the page's tooltips as plain text
    m_pagePrinter = new PagePrinter(m_view, std::move(printer), this);
    connect(m_pagePrinter, &PagePrinter::failed, this, &HtmlEngine::commandFailed);
    connect(m_page, &EnginePage::closing, this, [this] { m_pageClosing = true; });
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

template <typename Callback> auto WebEngineAdapter::whilePageOpen(Callback callback)
{
    // A page being destroyed answers pending requests with empty results,
    // possibly from inside this adapter's destructor.
    return [self = QPointer(this), callback = std::move(callback)](const auto &...answer) {
        if (self && !self->m_pageClosing)
            callback(answer...);
    };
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
    m_page->navigate(url);
}

void WebEngineAdapter::Stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebEngineAdapter::ExecWB(EngineCommand command, ExecOption option)
{
    if (const auto action = editAction(command)) {
        m_page->triggerAction(*action);
        return;
    }
    switch (command) {
    case EngineCommand::Delete:
        m_page->runJavaScript(QStringLiteral("document.execCommand('delete')"), QWebEngineScript::ApplicationWorld);
        return;
    case EngineCommand::PageSetup: m_pagePrinter->pageSetup(); return;
    default: break;
    }

    if (!hasDocument())
        return;
    switch (command) {
    case EngineCommand::Print:
        if (option == ExecOption::DontPromptUser)
            m_pagePrinter->printNow();
        else
            m_pagePrinter->printWithDialog();
        return;
    case EngineCommand::PrintPreview: m_pagePrinter->preview(); return;
    case EngineCommand::Properties: showProperties(); return;
    default: throw VantreelError(Text::NotSupported);
    }
}

int WebEngineAdapter::QueryStatusWB(EngineCommand command)
{
    bool enabled = hasDocument();
    if (const auto action = editAction(command))
        enabled = m_page->action(*action)->isEnabled();
    else if (command == EngineCommand::PageSetup)
        enabled = !m_pagePrinter->isPrinting();
    else if (command == EngineCommand::Print || command == EngineCommand::PrintPreview)
        enabled = enabled && !m_pagePrinter->isPrinting();
    return CommandStatus::Supported | (enabled ? CommandStatus::Enabled : 0);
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
    find(text, flags, std::move(done));
}

void WebEngineAdapter::find(const QString &text, QWebEnginePage::FindFlags flags, std::function<void(bool found)> done)
{
    m_page->findText(text, flags, whilePageOpen([done = std::move(done)](const QWebEngineFindTextResult &result) {
        done(result.numberOfMatches() > 0);
    }));
}

void WebEngineAdapter::pageSource(std::function<void(QString html)> done)
{
    m_page->toHtml(whilePageOpen([done = std::move(done)](const QString &html) { done(html); }));
}

void WebEngineAdapter::setZoom(const QString &zoomText, Done done)
{
    const QString script = QStringLiteral("(function (zoom) {"
                                          "  if (!document.body) return 'The page has no body to zoom';"
                                          "  document.body.style.zoom = zoom;"
                                          "  return '';"
                                          "})(%1)")
                               .arg(jsonArgument(zoomText));
    m_page->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, whilePageOpen([done = std::move(done)](const QVariant &result) {
            if (!result.isValid())
                done(QStringLiteral("The page refused the zoom"));
            else if (const QString error = result.toString(); !error.isEmpty())
                done(error);
            else
                done(std::nullopt);
        }));
}

void WebEngineAdapter::collectLinks(std::function<void(QStringList targets)> done)
{
    // The targets cross from the page as one text, a line each, not as an
    // array that the engine converts element by element: on a page of 100,000
    // links that conversion costs more than the script. Only an href the page
    // could not parse can hold a line break; then the array is sent after all.
    m_page->runJavaScript(
        QStringLiteral("(() => { const targets = Array.from(document.links, link => link.href);"
                       " return targets.some(target => target.includes('\\n')) ? targets : targets.join('\\n'); })()"),
        QWebEngineScript::ApplicationWorld, whilePageOpen([done = std::move(done)](const QVariant &result) {
            if (result.typeId() != QMetaType::QString)
                return done(result.toStringList());
            const QString text = result.toString();
            done(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
        }));
}

void WebEngineAdapter::showFindDialog()
{
    if (!hasDocument())
        return;
    if (!m_findDialog) {
        // Kept, hidden, between uses so that it remembers what was looked for.
        m_findDialog = new FindDialog(m_view);
        connect(
            m_findDialog, &FindDialog::findNext, this, [this](const QString &text, QWebEnginePage::FindFlags flags) {
                // The engine answers a search it dropped for a newer one as
                // "no matches"; only the latest answer speaks for the page.
                const int request = ++m_findRequests;
                find(text, flags, [this, request, text](bool found) {
                    if (request == m_findRequests && m_findDialog)
                        m_findDialog->showResult(text, found);
                });
            });
        // Closing the dialog takes the highlight off the page.
        connect(m_findDialog, &QDialog::finished, this, [this] { m_page->findText(QString()); });
    }
    bringForward(m_findDialog);
}

void WebEngineAdapter::showPageSource()
{
    // The source is the document as it stands (the engine's own serialisation),
    // not the bytes the server sent: it needs no second request, so it also
    // shows pages that cannot be fetched again (answers to forms, pages since
    // changed on the server) and pages changed by their scripts as they are.
    if (!hasDocument())
        return;
    const QUrl address = m_page->url();
    m_page->toHtml(whilePageOpen(
        [this, address](const QString &html) { bringForward(new PageSourceWindow(address, html, m_view)); }));
}

void WebEngineAdapter::showProperties()
{
    m_page->runJavaScript(PageProperties::collectScript(), QWebEngineScript::ApplicationWorld,
        whilePageOpen([this](const QVariant &result) {
            const auto properties = PageProperties::fromScriptResult(result);
            if (!properties) {
                // Not from inside the engine's callback: the window answers
                // with a modal error box.
                QTimer::singleShot(0, this, [this] { emit commandFailed(Text::PropertiesUnreadable); });
                return;
            }
            if (!m_propertiesDialog)
                m_propertiesDialog = new PagePropertiesDialog(m_view);
            m_propertiesDialog->setProperties(*properties);
            bringForward(m_propertiesDialog);
        }));
}
