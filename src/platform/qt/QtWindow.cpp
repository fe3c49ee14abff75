#include "platform/qt/QtWindow.h"

#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/qt/QtInput.h"

namespace plat::qt {

QtWindow::QtWindow(FormLink& link) : link_(link) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Velmoracle"));
    // The canvas covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // The X window exists from the start, so that start-up and later changes set its
    // outline and stacking the same way.
    create();
}

void QtWindow::setClientSize(int width, int height) {
    setFixedSize(width, height);
    if (width != canvas_.width() || height != canvas_.height()) canvas_ = Bitmap(width, height);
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

void QtWindow::setRegion(const std::vector<Rect>& rects) {
    QRegion region;
    for (const Rect& r : rects) region += QRect(r.x, r.y, r.w, r.h);
    setMask(region);
}

void QtWindow::setStayOnTop(bool on) {
    stayOnTop_ = on;
    // Changing the widget's flags would make a new X window, without the shape: the flag goes
    // to the native window, and the widget is only told.
    overrideWindowFlags(on ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint);
    windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
}

void QtWindow::paintNow() {
    guarded(link_.messages(), [this] { if (onPaint) onPaint(); });
}

void QtWindow::finish() {
    link_.end([this] { if (onClose) onClose(); });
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
    link_.run([this] { if (onPaint) onPaint(); });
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
    noteOrigin(clientOrigin(*e));
    sendMouse(link_, onMouseDown, *e);
}

void QtWindow::mouseMoveEvent(QMouseEvent* e) {
    noteOrigin(clientOrigin(*e));
    sendMove(link_, onMouseMove, *e);
}

void QtWindow::mouseReleaseEvent(QMouseEvent* e) {
    noteOrigin(clientOrigin(*e));
    sendMouse(link_, onMouseUp, *e);
}

void QtWindow::previewKey(const QKeyEvent& e) {
    const int vk = virtualKey(e.key(), e.modifiers());
    const ShiftState shift = shiftState(e.modifiers(), QGuiApplication::mouseButtons());
    link_.run([&] { if (onKeyDown) onKeyDown(vk, shift); });
}

void QtWindow::keyPressEvent(QKeyEvent* e) {
    // Keys that a focused child let through were previewed already.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this) previewKey(*e);
    e->accept();
}

bool QtWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) previewKey(*static_cast<QKeyEvent*>(e));
    return QWidget::eventFilter(watched, e);
}

void QtWindow::moveEvent(QMoveEvent* e) {
    origin_ = e->pos();
    QWidget::moveEvent(e);
}

void QtWindow::closeEvent(QCloseEvent* e) {
    finish();
    e->accept();
    QCoreApplication::exit(0);
}

}  // namespace plat::qt
