#include "app/session_end.h"

#include "app/quillon_app.h"
#include "app/main_window.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The self-pipe: a signal handler may only write a byte, which the event loop then reads.
int pipeFds[2] = {-1, -1};
SessionEnd* instance = nullptr;

extern "C" void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[0], &byte, 1);
    errno = saved;
}

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
    instance = this;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeFds) == 0) {
        notifier_ = new QSocketNotifier(pipeFds[1], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::SignalArrived);
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : kSignals)
            ::sigaction(sig, &action, nullptr);
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, &SessionEnd::CommitData,
                Qt::DirectConnection);
        connect(gui, &QCoreApplication::aboutToQuit, this, &SessionEnd::AboutToQuit);
    }
    static const bool registered = std::atexit(&SessionEnd::AtExit) == 0;
    (void)registered;
}

SessionEnd::~SessionEnd() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
    delete notifier_;
    for (int& fd : pipeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    instance = nullptr;
}

void SessionEnd::Attach(QuillonApp& app) {
    app_ = &app;
    if (requested_)
        app.EndSession();
}

void SessionEnd::SignalArrived() {
    char buffer[64];
    while (::read(pipeFds[1], buffer, sizeof buffer) > 0) {
    }
    requested_ = true;
    if (app_)
        app_->EndSession();
    else
        QCoreApplication::exit(0);
}

void SessionEnd::CommitData(QSessionManager&) {
    // The session may yet go on, so the program stays; its settings are safe all the same.
    if (app_ && app_->Form1)
        app_->Form1->WriteSettingsNow();
}

void SessionEnd::AboutToQuit() {
    if (app_ && app_->Form1)
        app_->Form1->WriteSettingsAtEnd(false);
}

void SessionEnd::AtExit() {
    // Reached with the program still standing only when the platform ends the process, as it
    // does when the display connection breaks, even during start-up; after a normal end the
    // watch is gone.
    if (instance)
        if (TForm1* window = TForm1::MainWindow())
            window->WriteSettingsAtEnd(false);
}

} // namespace quillon
