#pragma once

#include "mainwindow/WindowFeature.h"

#include <QPointer>

class CloseAsker;
class QDialog;
class WindowOrigin;
struct PageDialogRequest;

// The page's own say: the dialogs its script asks for (alert, confirm,
// prompt, the question before leaving), one at a time, with the person's
// "no more dialogs from this page" kept until the page is left; the page
// asked before its window closes (CloseAsker); and a script closing a window
// that a script opened.
class PageDialogs final : public WindowFeature {
    Q_OBJECT

public:
    PageDialogs(WindowHost &host, const WindowOrigin &origin);

    // The window is asked to close: true when the page lets it go now; false
    // while the page is asked or its dialog is on screen, and the window is
    // closed again once it may.
    bool mayClose();

signals:
    // The person answered the leave question with Stay: the window stays.
    void stayed();

private:
    void WebBrowser1PageDialog(PageDialogRequest &request);
    void closeWindowLater();

    const WindowOrigin &m_origin;
    CloseAsker *m_closeAsker;
    // The page's dialog on screen, while the page waits for it.
    QPointer<QDialog> m_pageDialog;
    bool m_closeAfterPageDialog = false;
    bool m_pageDialogsBlocked = false;
};
