#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>

// Runs the event loop until done() holds, for at most five seconds; false when it never did.
inline bool Settle(const std::function<bool()>& done) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the event loop for a few short rounds: what was already on its way has come by then.
inline void RunRounds(int rounds) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
