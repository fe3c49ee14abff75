#pragma once
#include <functional>

#include <QObject>

class QSocketNotifier;

namespace plat::qt {

// SIGTERM, SIGINT and SIGHUP (the end of a desktop session, a terminal's Ctrl+C or hang-up)
// become a call of onEnd on the event loop instead of ending the process on the spot.
class EndSignals : public QObject {
public:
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
