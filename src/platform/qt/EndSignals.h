#pragma once
#include <functional>
#include <thread>

#include <QObject>

namespace plat::qt {

// SIGTERM, SIGINT and SIGHUP (the end of a desktop session, a terminal's Ctrl+C or hang-up)
// become a call of onEnd on the event loop instead of ending the process on the spot. They are
// waited for on a thread of their own: the event loop, woken a hundred times a second by the
// form's timer, has one descriptor less to look at each time.
class EndSignals : public QObject {
public:
    explicit EndSignals(std::function<void()> onEnd);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void wait();

    std::function<void()> onEnd_;
    std::thread waiter_;
};

}  // namespace plat::qt
