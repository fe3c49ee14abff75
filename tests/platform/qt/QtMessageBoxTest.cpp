#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/qt/QtMessageBox.h"

// A close by the user may wait for a click; an end asked for by a signal may not: the box that
// is open goes, and what comes after goes to standard error without a box.
TEST(QtMessageBox, AnEndAskedForClosesTheOpenBoxAndLaterMessagesWaitForNoOne) {
    // No session bus to answer: the notice is tried and given up at once.
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    plat::qt::QtMessageBox messages;
    bool boxWasOpen = false, forced = false;
    QTimer::singleShot(100, [&] {
        boxWasOpen = QApplication::activeModalWidget() != nullptr;
        messages.endWithoutWaiting();
    });
    // A box that stays is closed here, and the test fails instead of waiting.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            forced = true;
            box->close();
        }
    });
    guard.start(5000);
    messages.show("a close by the user");
    EXPECT_TRUE(boxWasOpen);
    EXPECT_FALSE(forced) << "the box waited for a click after the end was asked for";

    testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    messages.show("after the end was asked for");
    const auto took = std::chrono::steady_clock::now() - started;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(forced);
    EXPECT_LT(took, std::chrono::milliseconds(plat::qt::QtMessageBox::NoticeBoundMs + 500));
    EXPECT_NE(said.find("velmoracle: after the end was asked for"), std::string::npos) << said;
    qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
}
