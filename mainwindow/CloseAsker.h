#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Asks the page before its window closes, as browsers do: the page's
// beforeunload handler runs, and a page with unsaved work may ask the person
// whether to leave. The window closes once the page agreed; "Stay" keeps it
// open with nothing lost. A page that hangs in its handler, or never
// answers, cannot keep the window open: after LimitMsecs without an answer
// or a question on screen, the window closes all the same.
class CloseAsker final : public QObject {
    Q_OBJECT

public:
    // ask starts the page's handler and returns true, or returns false when
    // there is no page to ask (the window may then close at once).
    explicit CloseAsker(std::function<bool()> ask, QObject *parent = nullptr);

    // The window is asked to close (close box, Exit): true when it may close
    // now; false while the page is being asked, and closeNow() follows once
    // it may.
    bool mayClose();
    bool asking() const { return m_state == State::Asking || m_state == State::Questioned; }

    // The page's answers, passed on by the window while asking() is true.
    void pageAgreed(); // the engine's request to close the window
    void questionShown(); // the leave question is on screen: no time limit while it is
    void questionAnswered(bool leave);

    static constexpr int LimitMsecs = 3000;

signals:
    // The page agreed, or did not answer in time: the window closes now
    // (mayClose() then says true).
    void closeNow();
    // The person chose to stay: the window stays open.
    void stayed();

private:
    enum class State { Idle, Asking, Questioned, Agreed };
    void agree();

    std::function<bool()> m_ask;
    State m_state = State::Idle;
    QTimer m_limit;
};
