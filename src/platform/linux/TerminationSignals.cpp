/*
 * Carries termination signals from the handler to Qt's event loop: onTerminationSignal() writes a
 * byte, the notifier set up by install() wakes onReadable(), and that emits
 * terminationRequested(). The pipe is global because a signal handler is given no object, and it
 * stays open after the destructor, so a later instance uses it again.
 */
#include "platform/linux/TerminationSignals.h"

#include "core/Log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvel {

namespace {

int g_pipe[2] = { -1, -1 };
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

extern "C" void onTerminationSignal(int signal)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds a pending request; dropping this one loses nothing.
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    // Default handling comes back here, not a handler that was set before install().
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

bool TerminationSignals::install()
{
    if (m_installed)
        return true;
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the loop in
    // onReadable() ends once the pipe is empty.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        log::tagged("Launch",
            QStringLiteral("cannot watch for termination signals: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);

    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = true; // the destructor puts back whatever was set
    for (int s : kSignals) {
        if (::sigaction(s, &action, nullptr) != 0)
            return false;
    }
    return true;
}

QString TerminationSignals::name(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("SIGTERM");
    }
}

void TerminationSignals::onReadable()
{
    char bytes[16];
    ssize_t n;
    // One byte is one signal, so two signals waiting in the pipe give two emissions.
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            Q_EMIT terminationRequested(bytes[i]);
    }
}

} // namespace korvel
