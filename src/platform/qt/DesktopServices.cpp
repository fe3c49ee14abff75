/*
 * Runs other programs and reads and writes desktop settings for the services above it. Programs
 * are either waited for, up to limit_, or started and left alone. Settings go through the gio
 * helpers or as blocking calls on the session bus, each bounded by limit_. Failure comes back as
 * false or an empty result. Work done on another thread returns to the application's thread
 * through postToUserInterface().
 */
#include "platform/qt/DesktopServices.h"

#include <signal.h>
#include <unistd.h>

#include <memory>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "platform/gio/GioApplications.h"

namespace plat::qt {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Needs at least the program's name in args[0]; both callers turn away an empty list first. No
// shell is involved, so an argument with spaces stays one argument. A child that reads its input
// meets the end at once.
void prepare(QProcess& process, const std::vector<std::string>& args) {
    QStringList arguments;
    for (std::size_t i = 1; i < args.size(); ++i) arguments << q(args[i]);
    process.setProgram(q(args[0]));
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
}

QDBusMessage xfconfCall(const char* method, const QVariantList& arguments) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                    QStringLiteral("org.xfce.Xfconf"), QString::fromLatin1(method));
    m.setArguments(arguments);
    return m;
}

}  // namespace

// QProcess watches its child with socket notifiers, which work only on a thread of Qt's own.
bool QtProcessRunner::run(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    bool ok = false;
    // The lambda may use ok and args by reference because wait() below outlasts it.
    const std::unique_ptr<QThread> thread(QThread::create([&] { ok = runHere(args); }));
    thread->start();
    thread->wait();
    return ok;
}

bool QtProcessRunner::runHere(const std::vector<std::string>& args) {
    // One deadline covers starting and finishing: with a limit of 5000 ms, a start that takes 200
    // leaves 4800 for the rest.
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    QProcess process;
    prepare(process, args);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A group of its own, so that what it started goes with it at the limit.
    process.setChildProcessModifier([] { setpgid(0, 0); });
    process.start();
    // Never below zero, because QProcess takes -1 as waiting without limit.
    const auto left = [&] {
        return int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now()).count()));
    };
    if (process.waitForStarted(left()) && process.waitForFinished(left()))
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // A negative pid signals the whole group. The test for a positive one matters: after a failed
    // start it is 0, and kill(0) would hit this program's own group.
    if (const qint64 pid = process.processId(); pid > 0) ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    // Can wait without limit since SIGKILL cannot be ignored; it collects the ended child.
    process.waitForFinished(-1);
    return false;
}

// True says only that the program started; it runs on by itself and its result is not seen.
bool QtProcessRunner::start(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    QProcess process;
    prepare(process, args);
    return process.startDetached();
}

bool QtDesktopSettings::hasGsetting(const std::string& schema, const std::string& key) {
    return gio::hasSetting(schema, key);
}

std::string QtDesktopSettings::gsetting(const std::string& schema, const std::string& key) {
    return gio::setting(schema, key);
}

bool QtDesktopSettings::setGsetting(const std::string& schema, const std::string& key, const std::string& value) {
    return gio::setSetting(schema, key, value);
}

// Asks for everything below the root and keeps the names alone. An error or timeout gives an empty
// list, just like a channel with no properties.
std::vector<std::string> QtDesktopSettings::xfconfProperties(const std::string& channel) {
    const QDBusMessage answer = QDBusConnection::sessionBus().call(
        xfconfCall("GetAllProperties", {q(channel), QStringLiteral("/")}), QDBus::Block, int(limit_.count()));
    std::vector<std::string> names;
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return names;
    const QVariantMap all = qdbus_cast<QVariantMap>(answer.arguments().constFirst());
    for (auto it = all.cbegin(); it != all.cend(); ++it) names.push_back(it.key().toStdString());
    return names;
}

std::string QtDesktopSettings::xfconf(const std::string& channel, const std::string& property) {
    const QDBusMessage answer = QDBusConnection::sessionBus().call(
        xfconfCall("GetProperty", {q(channel), q(property)}), QDBus::Block, int(limit_.count()));
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
    // The reply wraps the value in a D-Bus variant, which is opened before it is turned into text.
    return qdbus_cast<QDBusVariant>(answer.arguments().constFirst()).variant().toString().toStdString();
}

bool QtDesktopSettings::setXfconf(const std::string& channel, const std::string& property, const std::string& value) {
    // The value is sent as a string, whatever it spells.
    const QVariantList arguments{q(channel), q(property), QVariant::fromValue(QDBusVariant(q(value)))};
    return QDBusConnection::sessionBus().call(xfconfCall("SetProperty", arguments), QDBus::Block, int(limit_.count()))
               .type() == QDBusMessage::ReplyMessage;
}

// True means that the shell answered in time; what the script returned is not read.
bool QtDesktopSettings::evaluatePlasmaScript(const std::string& script) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                    QStringLiteral("org.kde.PlasmaShell"),
                                                    QStringLiteral("evaluateScript"));
    m.setArguments({q(script)});
    return QDBusConnection::sessionBus().call(m, QDBus::Block, int(limit_.count())).type() == QDBusMessage::ReplyMessage;
}

// Queued even when called on the application's own thread, so the task runs later from the event
// loop, not inside this call. Without an application object it is dropped.
void postToUserInterface(Task task) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

}  // namespace plat::qt
