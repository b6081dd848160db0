/*
 * Carries end signals from the signal handler to the event loop through a pipe. The order matters:
 * the pipe and its notifier exist before the handlers are installed, and the destructor restores
 * the defaults before it closes the pipe.
 */
#include "app/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

// The handler can reach nothing else: a signal comes between any two
// instructions of the program.
volatile sig_atomic_t WriteEnd = -1;

void Handle(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    if (WriteEnd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(WriteEnd, &number, 1);
    errno = savedErrno;
}

void Install(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : Handled)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking on both ends: the handler cannot stall on a full pipe, and the read loop ends
    // once the pipe is empty.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readPipe);
    WriteEnd = m_pipe[1];
    Install(&Handle);
}

EndSignals::~EndSignals()
{
    if (m_pipe[0] < 0)
        return;
    Install(SIG_DFL);
    WriteEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void EndSignals::readPipe()
{
    unsigned char number = 0;
    int last = 0;
    // Signals that arrive together count as one request, under the last number read.
    while (::read(m_pipe[0], &number, 1) == 1)
        last = number;
    if (last == 0)
        return;
    if (std::exchange(m_requested, true)) {
        // Asked again while ending: the system's own answer.
        Install(SIG_DFL);
        ::raise(last);
        return;
    }
    emit endRequested(last);
}
