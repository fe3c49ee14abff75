/*
 * Tells the user of a problem, either in a modal dialog painted in the window's colours or, once
 * nobody can be waited for, on standard error and through the desktop's notification service.
 * QtMessageBox::show picks the way on each call. While a dialog is open, its nested event loop
 * keeps running, which is how endWithoutWaiting can be called and close it through open_.
 * notifyDesktop does its D-Bus work on a separate thread, so that a silent bus delays the caller
 * by a bounded time only.
 */
#include "platform/qt/QtMessageBox.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/Display.h"

namespace plat::qt {

namespace {

// The style sheet below repeats Gold and GoldPale as rgb() text, so a change of either has to be
// made in both places.
const QColor Plum(74, 28, 64), PlumDark(40, 14, 38), Gold(226, 186, 104), GoldPale(250, 226, 160);

// The text pale gold on plum (13.9:1, as in the menu); the button as the window's pill buttons:
// rose with a gold rim and dark plum letters, darker rose with pale letters while pressed, a pale
// gold rim while it has the focus.
constexpr const char* kDialogStyle =
    "QLabel#text { color: rgb(250,226,160); }"
    "QPushButton { color: #3a1428; font-weight: bold; min-width: 48px; min-height: 20px; padding: 3px 20px;"
    " border: 1px solid rgb(226,186,104); border-radius: 13px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffd3e0, stop:0.45 #e58aa6, stop:1 #b24f74); }"
    "QPushButton:focus { border: 2px solid rgb(250,226,160); }"
    "QPushButton:pressed { color: #fff0f4;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9c3f63, stop:1 #d9819e); }";

// A gold triangle with a plum exclamation mark: a warning, not an error's red cross.
QPixmap warningMark(qreal ratio) {
    // The side is in logical units: at ratio 1.5 the pixmap has 51 by 51 device pixels, while the
    // drawing below still uses coordinates from 0 to 34. That needs the ratio set before the
    // painter is opened.
    const int side = 34;
    QPixmap mark(QSize(side, side) * ratio);
    mark.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so it is cleared for the corners around the triangle to
    // show the panel.
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(side / 2.0, 2.5);
    triangle.lineTo(side - 2.0, side - 3.5);
    triangle.lineTo(2.0, side - 3.5);
    triangle.closeSubpath();
    QLinearGradient fill(0, 0, 0, side);
    fill.setColorAt(0, QColor(0xfb, 0xe6, 0xa8));
    fill.setColorAt(1, QColor(0xc8, 0x96, 0x3e));
    p.setPen(QPen(GoldPale, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(PlumDark);
    // The bar runs from 11 to 22 and the dot from 23.9 to 28.1, which leaves a gap between them
    // and keeps both above the triangle's base at 30.5.
    p.drawRoundedRect(QRectF(side / 2.0 - 1.8, 11, 3.6, 11), 1.6, 1.6);
    p.drawEllipse(QPointF(side / 2.0, 26), 2.1, 2.1);
    return mark;
}

}  // namespace

MessageDialog::MessageDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Velmoracle"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(text);
    setStyleSheet(QString::fromLatin1(kDialogStyle));

    auto* mark = new QLabel(this);
    // The mark is drawn once, at the ratio the dialog has while it is being built.
    mark->setPixmap(warningMark(devicePixelRatioF()));
    mark->setAlignment(Qt::AlignTop);
    mark->setAccessibleName(QStringLiteral("注意"));
    auto* label = new QLabel(text, this);
    // The style sheet's QLabel#text rule finds the label by this name; without it the text loses
    // its pale gold.
    label->setObjectName(QStringLiteral("text"));
    // Characters such as < and & in a message are shown as they are, not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(300);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // The two rows start without a parent; addLayout gives them to the column, which belongs to
    // the dialog.
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(mark, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(16);
    column->addLayout(row);
    column->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so it fits the wrapped text and cannot be resized
    // by the user.
    column->setSizeConstraint(QLayout::SetFixedSize);
    ok_->setFocus();
}

// The style sheet has no rule for the dialog itself, so its background comes from here and the
// child widgets are drawn over it.
void MessageDialog::paintEvent(QPaintEvent*) {
    // The window's panel: plum darkening downwards inside a gold rim.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, Plum);
    back.setColorAt(1, PlumDark);
    p.fillRect(rect(), back);
    p.setPen(QPen(Gold, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5), 6, 6);
}

bool notifyDesktop(const QString& summary, const QString& body, int boundMs) {
    // On a thread of its own, left behind when the bus itself does not answer in time.
    auto answered = std::make_shared<std::promise<bool>>();
    // The promise is shared and the strings are copied into the thread, since it may still be
    // running after this function has returned. A future taken from a promise does not wait in its
    // destructor, so giving up early really returns.
    std::future<bool> answer = answered->get_future();
    try {
        std::thread([answered, summary, body, boundMs] {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bool taken = false;
            if (bus.isConnected()) {
                QDBusMessage notify = QDBusMessage::createMethodCall(
                    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
                // The order and types follow the Notify signature: 0u is an unsigned id that
                // replaces no earlier notice, and the last 0 is a signed timeout meaning no
                // expiry.
                notify << QStringLiteral("Velmoracle") << 0u << QStringLiteral("dialog-warning") << summary << body
                       << QStringList() << QVariantMap() << 0;
                // An error reply, which is also what a timed-out call yields, counts as not taken.
                taken = bus.call(notify, QDBus::Block, boundMs).type() == QDBusMessage::ReplyMessage;
            }
            // Set without a connection too, so that the caller learns of the failure at once
            // instead of waiting out the bound.
            answered->set_value(taken);
        }).detach();
    } catch (const std::system_error&) {
        // The thread could not be started, so nothing was sent.
        return false;
    }
    // The bound covers connecting as well as the call. With 800 ms, a reply after 300 returns true
    // then; one after 900 comes too late and the result is false, although the notice may still
    // appear. get() would block, so it is reached only when the answer is ready.
    return answer.wait_for(std::chrono::milliseconds(boundMs)) == std::future_status::ready && answer.get();
}

void QtMessageBox::show(const std::string& utf8Message) {
    // With the display gone or the end asked for, no one is waited for.
    if (displayLost() || waitForNoOne_) {
        // Written and flushed before the notification is tried, so the text is out whatever the
        // desktop answers; that result is not used.
        std::fprintf(stderr, "velmoracle: %s\n", utf8Message.c_str());
        std::fflush(stderr);
        notifyDesktop(QStringLiteral("Velmoracle"), QString::fromStdString(utf8Message), NoticeBoundMs);
        return;
    }
    // With the parent hidden or already destroyed, the box opens as a window of its own.
    QWidget* parent = parent_ && parent_->isVisible() ? parent_.data() : nullptr;
    MessageDialog box(QString::fromStdString(utf8Message), parent);
    // The box lives on the stack, and open_ points to it while exec() runs its event loop.
    open_ = &box;
    box.exec();
    open_ = nullptr;
}

void QtMessageBox::endWithoutWaiting() {
    // Set before the box is rejected, so that a message shown as a result no longer opens a
    // dialog. Nothing here sets it back.
    waitForNoOne_ = true;
    if (open_) open_->reject();
}

}  // namespace plat::qt
