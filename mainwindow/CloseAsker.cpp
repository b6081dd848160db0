/*
 * Holds a window's close back until its page agrees: mayClose() asks the page and starts the time
 * limit, the page's answers move the state on, and agree() ends the wait with closeNow().
 */
#include "mainwindow/CloseAsker.h"

#include <utility>

CloseAsker::CloseAsker(std::function<bool()> ask, QObject *parent)
    : QObject(parent)
    , m_ask(std::move(ask))
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(LimitMsecs);
    connect(&m_limit, &QTimer::timeout, this, &CloseAsker::agree);
}

bool CloseAsker::mayClose()
{
    switch (m_state) {
    case State::Agreed: return true;
    // A repeated close request neither asks the page again nor restarts the limit.
    case State::Asking:
    case State::Questioned: return false;
    case State::Idle: break;
    }
    if (!m_ask || !m_ask()) {
        m_state = State::Agreed;
        return true;
    }
    m_state = State::Asking;
    m_limit.start();
    return false;
}

void CloseAsker::pageAgreed()
{
    if (asking())
        agree();
}

void CloseAsker::questionShown()
{
    if (m_state != State::Asking)
        return;
    m_state = State::Questioned;
    m_limit.stop();
}

void CloseAsker::questionAnswered(bool leave)
{
    if (m_state != State::Questioned)
        return;
    if (leave) {
        // The engine's request to close follows; should it not, the limit.
        m_state = State::Asking;
        m_limit.start();
        return;
    }
    // Back to Idle, so the next mayClose() asks the page afresh.
    m_state = State::Idle;
    emit stayed();
}

void CloseAsker::agree()
{
    m_limit.stop();
    // Set before the signal, so a slot that closes the window gets true from mayClose().
    m_state = State::Agreed;
    emit closeNow();
}
