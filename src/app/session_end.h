// Ends the program as closing its window does, settings written, when the session ends around
// it: on SIGTERM and SIGHUP, on the session manager's requests, and when the connection to the
// display breaks (the platform then ends the process through exit()).
#pragma once

#include <QObject>

class QSessionManager;
class QSocketNotifier;

namespace quillon {

class QuillonApp;

class SessionEnd : public QObject {
    Q_OBJECT
  public:
    // Catches the signals from now on; until Attach, one that arrives only leaves any event loop
    // that start-up runs, and is remembered.
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // From now on an end of the session ends the program; one that came before ends it now.
    void Attach(QuillonApp& app);
    bool Requested() const { return requested_; }

  private:
    void SignalArrived();
    void CommitData(QSessionManager& manager);
    void AboutToQuit();
    static void AtExit();

    QuillonApp* app_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    bool requested_ = false;
};

} // namespace quillon
