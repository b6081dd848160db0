#pragma once

#include <QObject>

class QSocketNotifier;

// The system's request that the program end (SIGTERM at logout or
// shutdown, SIGHUP when its terminal goes, SIGINT for Ctrl+C) as a Qt signal
// on the event loop, so that the program can end as File, Exit ends it
// rather than be cut off mid-write. The handler only writes the signal's
// number to a pipe (async-signal-safe); a socket notifier reads it. One at a
// time: the handlers go back to the system's default with it.
class EndSignals final : public QObject {
    Q_OBJECT

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

signals:
    // The first request only: a second one while the program ends ends it
    // at once, as the system's default does.
    void endRequested(int signalNumber);

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};
