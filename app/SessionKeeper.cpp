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
    readLastRun();
    m_writeSoon.setSingleShot(true);
    m_writeSoon.setInterval(WriteDelayMs);
    connect(&m_writeSoon, &QTimer::timeout, this, [this] {
        // Windows closed at the end go a moment after the clean mark.
        if (!m_ended)
            write(false);
    });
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
        if (!last->clean)
            m_unfinished = last->addresses;
        return;
    }
    const QString aside = m_filePath + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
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
    const QStringList addresses = std::exchange(m_unfinished, {});
    if (addresses.isEmpty() || !ask(addresses.size()))
        return 0;
    for (const QString &address : addresses)
        m_windows.openWindow(address);
    return int(addresses.size());
}

bool SessionKeeper::AskWithMessageBox(qsizetype count)
{
    return QMessageBox::question(nullptr, QString::fromLatin1(ProgramName), RestoreQuestionText(count),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void SessionKeeper::watch(TMainForm *window)
{
    m_ended = false;
    connect(&window->engine(), &HtmlEngine::NavigateComplete2, &m_writeSoon, qOverload<>(&QTimer::start));
    // Closing hides the window at once; it is deleted a moment later.
    connect(window, &QObject::destroyed, &m_writeSoon, qOverload<>(&QTimer::start));
    m_writeSoon.start();
}

Session SessionKeeper::current() const
{
    Session session;
    for (TMainForm *window : m_windows.windows()) {
        if (!window->isVisible())
            continue;
        const QString address = window->engine().url().toString(QUrl::FullyEncoded);
        if (RestorableAddress(address))
            session.addresses << address;
    }
    return session;
}

void SessionKeeper::programEnding()
{
    const QList<TMainForm *> open = m_windows.windows();
    if (std::any_of(open.begin(), open.end(), [](TMainForm *window) { return window->isVisible(); }))
        return;
    m_writeSoon.stop();
    m_ended = true;
    write(true);
}

void SessionKeeper::write(bool clean)
{
    Session session = current();
    session.clean = clean;
    QDir().mkpath(QFileInfo(m_filePath).path());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(SerialiseSession(session));
    file.commit();
}
