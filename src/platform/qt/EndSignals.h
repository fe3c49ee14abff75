#pragma once
#include <functional>

#include <QObject>

class QSocketNotifier;

namespace plat::qt {

// SIGTERM, SIGINT and SIGHUP (the end of a desktop session, a terminal's Ctrl+C or hang-up)
// become a call of onEnd on the event loop instead of ending the process on the spot.
class EndSignals : public QObject {
public:
    // How long an end may take once under way, whatever it waits for.
    static constexpr unsigned EndBoundSeconds = 2;

    // Catches the signals from now on, before any window: what comes before the event loop
    // runs is handed on once it does. False when the process had no descriptor for it.
    static bool catchEarly();
    // The end is under way: a further end signal ends the process at once, and after
    // EndBoundSeconds it ends whatever it is waiting for.
    static void ending();

    explicit EndSignals(std::function<void()> onEnd);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void arrived();

    std::function<void()> onEnd_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace plat::qt
