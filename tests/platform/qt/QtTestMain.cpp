#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

QtMessageHandler toolkitHandler = nullptr;

// The offscreen platform says at every window that it cannot do what only a window manager
// would do; the rest is the toolkit's to print.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    toolkitHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of the tests' own, as a desktop session gives one.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    toolkitHandler = qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
