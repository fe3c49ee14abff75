#pragma once
#include <functional>

#include <QLocalServer>
#include <QString>

namespace plat::qt {

// One running copy per user: a later start asks the first to come forward and ends.
class SingleInstance {
public:
    SingleInstance();
    // True when another copy answered and was asked to raise its window.
    bool handedOver();
    // Listens for later starts; each one calls onRaise.
    void listen(std::function<void()> onRaise);

private:
    QString name_;
    QLocalServer server_;
};

}  // namespace plat::qt
