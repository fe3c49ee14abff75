#include "platform/qt/QtWindow.h"

#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWindow>

#include "app/MainUnit.h"
#include "platform/qt/Input.h"

namespace plat::qt {

QtWindow::QtWindow(FormLink& link) : link_(link), canvas_(Width, Height) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Velmoracle"));
    setFixedSize(Width, Height);
    // The canvas covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void QtWindow::invalidate(Rect r) {
    const QRect q = QRect(r.x, r.y, r.w, r.h).intersected(rect());
    if (q.isEmpty() || inSystemPaint_) return;
    pending_ += q;
    update(q);
}

void QtWindow::setPosition(int left, int top) {
    positioned_ = true;
    origin_ = QPoint(left, top);
    move(left, top);
}

void QtWindow::minimize() { showMinimized(); }

void QtWindow::close() {
    // Like the form toolkit, the window closes once the running handler has returned.
    QMetaObject::invokeMethod(this, [this] { QWidget::close(); }, Qt::QueuedConnection);
}

void QtWindow::paintFromForm() {
    if (TQuorixFM* form = link_.form()) guarded(link_.messages(), [form] { form->FormPaint(); });
}

void QtWindow::bringToFront() {
    if (isMinimized()) showNormal();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (windowHandle()) windowHandle()->requestActivate();
}

void QtWindow::previewKeysOf(QWidget* child) { child->installEventFilter(this); }

void QtWindow::systemPaint(const QRegion& exposed) {
    // The system asks for pixels we did not change: the form repaints, and as on a
    // real window its drawing lands only where the system asked.
    const Bitmap before = canvas_;
    inSystemPaint_ = true;
    link_.runOnForm([](TQuorixFM& f) { f.FormPaint(); });
    inSystemPaint_ = false;
    Bitmap merged = before;
    for (const QRect& r : exposed) merged.copyRect(r.x(), r.y(), canvas_, {r.x(), r.y(), r.width(), r.height()});
    canvas_ = std::move(merged);
}

void QtWindow::paintEvent(QPaintEvent* e) {
    const QRegion region = e->region();
    const QRegion exposed = region - pending_;
    pending_ -= region;
    if (!exposed.isEmpty()) systemPaint(exposed);
    const QImage image(canvas_.scanLine(0), canvas_.width(), canvas_.height(), int(canvas_.stride()),
                       QImage::Format_BGR888);
    QPainter painter(this);
    for (const QRect& r : region) painter.drawImage(r.topLeft(), image, r);
}

void QtWindow::mousePressEvent(QMouseEvent* e) {
    noteOrigin((e->globalPosition() - e->position()).toPoint());
    const int x = int(e->position().x()), y = int(e->position().y());
    const auto button = mouseButton(e->button());
    const auto shift = shiftState(e->modifiers(), e->buttons());
    link_.runOnForm([&](TQuorixFM& f) { f.FormMouseDown(nullptr, button, shift, x, y); });
}

void QtWindow::mouseMoveEvent(QMouseEvent* e) {
    noteOrigin((e->globalPosition() - e->position()).toPoint());
    const int x = int(e->position().x()), y = int(e->position().y());
    const auto shift = shiftState(e->modifiers(), e->buttons());
    link_.runOnForm([&](TQuorixFM& f) { f.FormMouseMove(nullptr, shift, x, y); });
}

void QtWindow::mouseReleaseEvent(QMouseEvent* e) {
    noteOrigin((e->globalPosition() - e->position()).toPoint());
    const int x = int(e->position().x()), y = int(e->position().y());
    const auto button = mouseButton(e->button());
    const auto shift = shiftState(e->modifiers(), e->buttons());
    link_.runOnForm([&](TQuorixFM& f) { f.FormMouseUp(nullptr, button, shift, x, y); });
}

bool QtWindow::previewKey(QWidget* receiver, QKeyEvent* e) {
    const int vk = virtualKey(e->key(), e->modifiers());
    const auto shift = shiftState(e->modifiers(), QGuiApplication::mouseButtons());
    link_.runOnForm([&](TQuorixFM& f) { f.FormKeyDown(vk, shift); });
    // A memo that does not want returns never gets a line break from the keyboard.
    if (vk == 13 && qobject_cast<QPlainTextEdit*>(receiver) && link_.form() && !link_.form()->Memo1.wantReturns())
        return true;
    return false;
}

void QtWindow::keyPressEvent(QKeyEvent* e) {
    // Keys that a focused child let through were previewed already.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this) previewKey(this, e);
    e->accept();
}

bool QtWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        return previewKey(w, static_cast<QKeyEvent*>(e));
    }
    return QWidget::eventFilter(watched, e);
}

void QtWindow::moveEvent(QMoveEvent* e) {
    origin_ = e->pos();
    QWidget::moveEvent(e);
}

void QtWindow::closeEvent(QCloseEvent* e) {
    link_.end();
    e->accept();
    QCoreApplication::exit(0);
}

}  // namespace plat::qt
