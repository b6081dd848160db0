#include "mainwindow/WindowOrigin.h"

#include "common/UserActivation.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/Main.h"

#include <QTimer>
#include <QWidget>

namespace {
// How long after a click or key in the page a request of the page's counts as
// the person's.
constexpr qint64 ActivationMsecs = 5000;
} // namespace

WindowOrigin::WindowOrigin(WindowHost &host)
    : WindowFeature(host)
    , m_activation(new UserActivation(this))
{
    m_activation->watch(host.engine().view());
}

void WindowOrigin::markOpenedByScript(TMainForm *opener)
{
    m_openedByScript = true;
    m_opener = opener;
}

TMainForm *WindowOrigin::opener() const
{
    return m_opener;
}

bool WindowOrigin::personActedRecently() const
{
    return m_activation->recent(ActivationMsecs) || (m_opener && !m_openerActivationSpent && m_opener->personActedRecently());
}

void WindowOrigin::forgetActivation()
{
    m_activation->consume();
    // The opener's click brought this window; it lets its page do no more.
    m_openerActivationSpent = true;
}

void WindowOrigin::shown()
{
    if (std::exchange(m_shown, true))
        return;
    // A window a page opened is for that page: keys go to it, not to the
    // address box.
    if (m_openedByScript)
        QTimer::singleShot(0, this, [this] { m_host.engine().view()->setFocus(Qt::OtherFocusReason); });
}
