#pragma once

#include "mainwindow/WindowFeature.h"

#include <QPointer>

class TMainForm;
class UserActivation;

// Where the window came from and whether what its page asks counts as the
// person's: a window a page's script opened shows what that page asked for
// instead of the start page, takes the keys for its page, and may be closed
// by the page's script again. A page's request that follows a click or key
// in the page a moment ago (or, for a window a page opened, in its opener's)
// counts as the person's own.
class WindowOrigin final : public WindowFeature {
    Q_OBJECT

public:
    explicit WindowOrigin(WindowHost &host);

    void markOpenedByScript(TMainForm *opener);
    bool openedByScript() const { return m_openedByScript; }
    TMainForm *opener() const;
    bool personActedRecently() const;
    // Spends the person's last click or key in the page, and the opener's
    // for this window's page: its next request needs a new one.
    void forgetActivation();
    // The window is shown: the first time, a window a page opened gives its
    // page the keys.
    void shown();

private:
    UserActivation *m_activation;
    bool m_openedByScript = false;
    bool m_shown = false;
    bool m_openerActivationSpent = false;
    QPointer<TMainForm> m_opener;
};
