#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Tells whether the person acted on a widget a moment ago: an event filter
// that records the time of the last mouse press, key press or touch on the
// widgets it watches and their children, present and later. A window watches
// its web view, and with it the view's focus proxy (the engine's own child,
// made once a page shows, which takes the input), so that a page's
// request can be told apart from one the person started with a click or a
// key (downloads, new windows, permission questions). Only input events
// count, never an event a page script can make up.
class UserActivation final : public QObject {
    Q_OBJECT

public:
    explicit UserActivation(QObject *parent = nullptr);

    // Records presses on widget and its child widgets, those added later
    // included, from now on, until either is destroyed.
    void watch(QWidget *widget);
    // Whether the last press came at most msecs ago.
    bool recent(qint64 msecs) const;
    // Forgets the last press, for a request that may follow one press only once.
    void consume();
    // Records a press now, as the watched widgets do.
    void record();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_lastPress;
};
