#pragma once

#include "session/SessionFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class BrowserWindows;
class TMainForm;

// Keeps the session file of a run that stores things (never a private one)
// in the data folder given, and says at start what the last run left open.
//
// At construction the last run's file is read. A file that is damaged or of
// another program is renamed "session.json.damaged-<time>" beside itself and
// setAsideNotice() says so; a readable one that was not marked clean gives
// the windows to offer back (offerRestore).
//
// From then on every window the windows open, each page a window commits and
// each window that goes lead to a new file half a second later (all the
// changes meanwhile give one write, and a page that changes its address
// without end still one write each half second), written whole or not at all
// (QSaveFile) with clean=false, unless it would hold what it holds already.
// The application's aboutToQuit, once no window is left open (File, Exit or
// the last window's close box), writes it with clean=true; programEndedBySystem()
// writes it at once as a run the system ended, with the windows still open,
// and nothing more is written after.
class SessionKeeper final : public QObject {
    Q_OBJECT

public:
    // The person's answer to question (RestoreQuestionText()): true to restore.
    using RestoreQuestion = std::function<bool(const QString &question)>;

    static constexpr int WriteDelayMs = 500;

    SessionKeeper(BrowserWindows &windows, const QString &dataFolder, QObject *parent = nullptr);

    QString filePath() const { return m_filePath; }
    // Why the last run's file was set aside; empty when it was not.
    QString setAsideNotice() const { return m_setAsideNotice; }
    // The addresses a run that did not end cleanly left open.
    QStringList unfinishedWindows() const { return m_unfinished; }

    // Asks once, when the last run left windows open without ending cleanly;
    // on yes, opens each in a window of its own. Returns how many opened.
    int offerRestore(const RestoreQuestion &ask);
    // The question as a message box over no window, Yes the default.
    static bool AskWithMessageBox(const QString &question);

    // The program is ending: marks the file clean when no window is open.
    void programEnding();
    // The system told the program to end (SIGTERM): the windows open now
    // are offered back at the next start, as windows the system closed.
    void programEndedBySystem();

    // What is open now; SerialiseSession() keeps what it can of it.
    Session current() const;

private:
    void readLastRun();
    void watch(TMainForm *window);
    void write(bool clean, RunEnd end = RunEnd::Unexpected);
    void writeSoon();

    BrowserWindows &m_windows;
    QString m_filePath;
    QString m_setAsideNotice;
    QStringList m_unfinished;
    QStringList m_unkept;
    RunEnd m_lastEnd = RunEnd::Unexpected;
    QTimer m_writeSoon;
    QByteArray m_written;
    // Marked clean: nothing more is written unless a window opens again.
    bool m_ended = false;
    bool m_endedBySystem = false;
};
