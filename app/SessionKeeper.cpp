/*
 * Keeps a file of the visible windows' addresses, so that a run that did not end cleanly can be
 * offered again. The last run's file is read first; after that, navigations and closed windows
 * start a short timer, and its write marks the list as not clean. The clean mark is written when
 * the application quits with no window visible. Once an end is recorded, m_ended holds back late
 * timer writes until another window is watched.
 */
#include "app/SessionKeeper.h"

#include "app/BrowserWindows.h"
#include "common/ProgramName.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/Main.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include <algorithm>

SessionKeeper::SessionKeeper(BrowserWindows &windows, const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_filePath(QDir(dataFolder).filePath(QStringLiteral("session.json")))
{
    // Must come before any window is watched, because the first write replaces what the last run
    // left.
    readLastRun();
    m_writeSoon.setSingleShot(true);
    m_writeSoon.setInterval(WriteDelayMs);
    connect(&m_writeSoon, &QTimer::timeout, this, [this] {
        // Windows closed at the end go a moment after the clean mark.
        if (!m_ended)
            write(false);
    });
    // These windows were announced before the connection below existed; the signal covers the
    // later ones.
    for (TMainForm *window : windows.windows())
        watch(window);
    connect(&windows, &BrowserWindows::windowOpened, this, &SessionKeeper::watch);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionKeeper::programEnding);
}

void SessionKeeper::readLastRun()
{
    QFile file(m_filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // One byte past the cap is enough to tell that the file is too large.
    const QByteArray bytes = file.read(SessionLimits::MaxFileSize + 1);
    file.close();
    if (const std::optional<Session> last = ParseSession(bytes)) {
        // After a clean end the lists stay empty, so offerRestore asks nothing.
        if (!last->clean) {
            m_unfinished = last->addresses;
            m_unkept = last->unkept;
            m_lastEnd = last->endedBySystem ? RunEnd::BySystem : RunEnd::Unexpected;
        }
        return;
    }
    const QString aside = m_filePath + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not overwrite an existing file; the time in the name lets a later damaged
    // file be set aside beside an earlier one.
    if (QFile::rename(m_filePath, aside)) {
        m_setAsideNotice = QStringLiteral("Vantreel could not read the list of windows it keeps in case it closes "
                                          "unexpectedly, so it cannot offer to reopen them this time. The file is "
                                          "kept as %1.")
                               .arg(QDir::toNativeSeparators(aside));
    } else {
        m_setAsideNotice = QStringLiteral("Vantreel could not read the list of windows it keeps in case it closes "
                                          "unexpectedly (%1), and could not set it aside.")
                               .arg(QDir::toNativeSeparators(m_filePath));
    }
}

int SessionKeeper::offerRestore(const RestoreQuestion &ask)
{
    // Both lists are emptied as they are taken, so the question comes up at most once, whatever
    // the answer.
    const QStringList addresses = std::exchange(m_unfinished, {});
    const QStringList unkept = std::exchange(m_unkept, {});
    if (addresses.isEmpty() || !ask(RestoreQuestionText(addresses.size(), unkept, m_lastEnd)))
        return 0;
    for (const QString &address : addresses)
        m_windows.openWindow(address);
    return int(addresses.size());
}

bool SessionKeeper::AskWithMessageBox(const QString &question)
{
    return QMessageBox::question(nullptr, QString::fromLatin1(ProgramName), question,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void SessionKeeper::watch(TMainForm *window)
{
    // A window opened after an end was recorded makes the run unfinished again, so timer writes
    // must resume.
    m_ended = false;
    connect(&window->engine(), &HtmlEngine::NavigateComplete2, this, &SessionKeeper::writeSoon);
    // Closing hides the window at once; it is deleted a moment later.
    connect(window, &QObject::destroyed, this, &SessionKeeper::writeSoon);
    writeSoon();
}

void SessionKeeper::writeSoon()
{
    // Not restarted: a page changing its address without pause must not
    // hold the file back for as long as it goes on.
    if (!m_writeSoon.isActive())
        m_writeSoon.start();
}

Session SessionKeeper::current() const
{
    Session session;
    for (TMainForm *window : m_windows.windows()) {
        // A closed window can still be in the list until it is deleted; being hidden, it no longer
        // counts.
        if (!window->isVisible())
            continue;
        // A window that has no address yet has nothing to reopen and is left out.
        if (const QUrl url = window->engine().url(); !url.isEmpty())
            session.addresses << url.toString(QUrl::FullyEncoded);
    }
    return session;
}

void SessionKeeper::programEnding()
{
    // The system's end stands, whatever the windows do as they go.
    if (m_endedBySystem)
        return;
    // Quitting with a window still visible is not a clean end: the file keeps its unfinished mark,
    // and the next start can offer those windows.
    const QList<TMainForm *> open = m_windows.windows();
    if (std::any_of(open.begin(), open.end(), [](TMainForm *window) { return window->isVisible(); }))
        return;
    // The timer is stopped and m_ended set before writing, so that neither a pending write nor the
    // windows' deletion replaces the clean mark.
    m_writeSoon.stop();
    m_ended = true;
    write(true);
}

void SessionKeeper::programEndedBySystem()
{
    // The list is taken at the moment of this call, so call it while the windows are still
    // visible. Closing them afterwards changes nothing: m_ended holds back the timer's write and
    // programEnding returns early.
    m_writeSoon.stop();
    m_ended = m_endedBySystem = true;
    write(false, RunEnd::BySystem);
}

void SessionKeeper::write(bool clean, RunEnd end)
{
    Session session = current();
    session.clean = clean;
    session.endedBySystem = end == RunEnd::BySystem;
    const QByteArray bytes = SerialiseSession(session);
    // Skips the disk when nothing changed since the last successful write, such as a reload of the
    // same address.
    if (bytes == m_written)
        return;
    QDir().mkpath(QFileInfo(m_filePath).path());
    // QSaveFile replaces the old file only on commit, so a crash midway leaves the previous list
    // whole. If the commit fails, m_written stays as it was and the next write tries again, even
    // with the same list.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(bytes);
    if (file.commit())
        m_written = bytes;
}
