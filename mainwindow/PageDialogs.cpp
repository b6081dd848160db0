#include "mainwindow/PageDialogs.h"

#include "engine/HtmlEngine.h"
#include "mainwindow/CloseAsker.h"
#include "mainwindow/WindowOrigin.h"
#include "prompts/PageDialog.h"

#include <QTimer>

PageDialogs::PageDialogs(WindowHost &host, const WindowOrigin &origin)
    : WindowFeature(host)
    , m_origin(origin)
{
    HtmlEngine *engine = &host.engine();
    m_closeAsker = new CloseAsker([engine] { return engine->requestClose(); }, this);
    connect(m_closeAsker, &CloseAsker::closeNow, this, &PageDialogs::closeWindowLater);
    connect(m_closeAsker, &CloseAsker::stayed, this, &PageDialogs::stayed);

    connect(engine, &HtmlEngine::pageDialogRequested, this,
        [this](PageDialogRequest &request) { RunHandler([&] { WebBrowser1PageDialog(request); }); },
        Qt::DirectConnection);
    // A page kept from showing dialogs may show them again once left.
    connect(engine, &HtmlEngine::BeforeNavigate2, this, [this] { m_pageDialogsBlocked = false; });
    // The page's answer when its window is closing; otherwise only a window
    // a script opened may be closed by a script.
    connect(engine, &HtmlEngine::WindowClosing, this, [this] {
        if (m_closeAsker->asking())
            m_closeAsker->pageAgreed();
        else if (m_origin.openedByScript())
            closeWindowLater();
    });
}

bool PageDialogs::mayClose()
{
    // The page's leave question is on screen: the person answers there.
    if (m_pageDialog && m_closeAsker->asking())
        return false;
    // The page is waiting inside its dialog; the window can go once the
    // dialog has given it an answer.
    if (m_pageDialog) {
        m_closeAfterPageDialog = true;
        m_pageDialog->reject();
        return false;
    }
    // The page has its say: its window goes once it agreed, or after a
    // time limit when it does not answer.
    return m_closeAsker->mayClose();
}

void PageDialogs::WebBrowser1PageDialog(PageDialogRequest &request)
{
    // Unanswered, the request holds the safe answer.
    if (m_pageDialogsBlocked || m_closeAfterPageDialog)
        return;
    const bool closing = request.kind == PageDialogRequest::Kind::Leave && m_closeAsker->asking();
    if (closing)
        m_closeAsker->questionShown();
    PageDialog dialog(request, m_host.window());
    m_pageDialog = &dialog;
    if (dialog.ask(request))
        m_pageDialogsBlocked = true;
    m_pageDialog = nullptr;
    if (closing)
        m_closeAsker->questionAnswered(request.accepted);
    // Asked to close meanwhile: now that the page has its answer.
    if (m_closeAfterPageDialog)
        closeWindowLater();
}

void PageDialogs::closeWindowLater()
{
    QTimer::singleShot(0, m_host.window(), &QWidget::close);
}
