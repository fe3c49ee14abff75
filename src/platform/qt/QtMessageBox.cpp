#include "platform/qt/QtMessageBox.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMessageBox>
#include <QVariantMap>

#include "platform/qt/Display.h"

namespace plat::qt {

bool notifyDesktop(const QString& summary, const QString& body, int boundMs) {
    // On a thread of its own, left behind when the bus itself does not answer in time.
    auto answered = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = answered->get_future();
    try {
        std::thread([answered, summary, body, boundMs] {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bool taken = false;
            if (bus.isConnected()) {
                QDBusMessage notify = QDBusMessage::createMethodCall(
                    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
                notify << QStringLiteral("Velmoracle") << 0u << QStringLiteral("dialog-error") << summary << body
                       << QStringList() << QVariantMap() << 0;
                taken = bus.call(notify, QDBus::Block, boundMs).type() == QDBusMessage::ReplyMessage;
            }
            answered->set_value(taken);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return answer.wait_for(std::chrono::milliseconds(boundMs)) == std::future_status::ready && answer.get();
}

void QtMessageBox::show(const std::string& utf8Message) {
    // With the display gone or the end asked for, no one is waited for.
    const bool lost = displayLost();
    if (lost || waitForNoOne_) {
        std::fprintf(stderr, "velmoracle: %s\n", utf8Message.c_str());
        std::fflush(stderr);
        notifyDesktop(QStringLiteral("Velmoracle"), QString::fromStdString(utf8Message), NoticeBoundMs);
        return;
    }
    QWidget* parent = parent_ && parent_->isVisible() ? parent_.data() : nullptr;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmoracle"), QString::fromStdString(utf8Message),
                    QMessageBox::Ok, parent);
    open_ = &box;
    box.exec();
    open_ = nullptr;
}

void QtMessageBox::endWithoutWaiting() {
    waitForNoOne_ = true;
    if (open_) open_->reject();
}

}  // namespace plat::qt
