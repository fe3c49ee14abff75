#include "platform/qt/QtWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/ui/Clip.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/Display.h"
#include "platform/qt/Peers.h"
#include "platform/qt/PixelRows.h"
#include "platform/qt/QtInput.h"

namespace plat::qt {

namespace {

// The window manager is looked at this often after a raise; when it has not made the window
// active after so many looks, it refused.
constexpr int LookMs = 100;
constexpr int RefusedLooks = 5;

// weston's X window manager ignores an X window's own moves; it obeys a move that it runs.
bool movesIgnored() {
    static const bool ignored = windowManagerName() == "Weston WM";
    return ignored;
}

constexpr int ReleaseSettle = 60;  // ms: longer than the gap between a repeat's release and press

// The most bytes of pixels flushed at once (bench/flip.py: 8 KiB bands cost a flip 5-10 ms more,
// 64 and 256 KiB bands the same as whole rectangles, within the noise).
constexpr int PutBytes = 64 * 1024;

}  // namespace

QtWindow::QtWindow(FormLink& link) : QtWindow(link, compositingManagerRuns()) {}

QtWindow::QtWindow(FormLink& link, bool seeThrough) : link_(link), seeThrough_(seeThrough) {
    // KWin on Wayland shows a shaped 24-bit window's old picture in its cut-outs after a move,
    // not a 32-bit one's; weston shows no shapes at all, only transparency. The visual is chosen
    // once (another would take a new X window): shaped too, the window shows right when the
    // compositor ends, and one that starts later shows it as it shows any shaped window.
    if (seeThrough_) setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Velmoracle"));
    setWindowIconText(QStringLiteral("Velmoracle"));
    // The form's picture covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // The X window exists from the start, so that start-up and later changes set its
    // outline and stacking the same way.
    create();
    // The pictures are made at the ratio of the screen the window starts on.
    Bitmap::setDeviceScale(ratio());
    // Qt maps the outline to device pixels when it is set, not when the window moves to a
    // screen of another ratio.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
        if (const QRegion outline = mask(); !outline.isEmpty()) {
            clearMask();
            setMask(outline);
        }
    });
    activation_.setInterval(LookMs);
    connect(&activation_, &QTimer::timeout, this, [this] { lookAtActivation(); });
    link_.afterRun = [this] { describeControls(); };
    release_.setSingleShot(true);
    release_.setInterval(ReleaseSettle);
    connect(&release_, &QTimer::timeout, this, [this] {
        link_.run([this] { if (onNavigationKeyUp) onNavigationKeyUp(released_); });
    });
}

void QtWindow::setClientSize(int width, int height) { setFixedSize(width, height); }

namespace {

void convertRect(QImage& out, QPoint at, const Bitmap& src, const QRect& rect) {
    std::uint8_t* bits = out.bits();
    const std::size_t perLine = std::size_t(out.bytesPerLine());
    const std::uint8_t* end = src.scanLine(0) + src.stride() * std::size_t(src.deviceHeight());
    for (int i = 0; i < rect.height(); ++i) {
        const std::uint8_t* in = src.scanLine(rect.top() + i) + std::size_t(rect.left()) * 3;
        convertRow(reinterpret_cast<std::uint32_t*>(bits + std::size_t(at.y() + i) * perLine) + at.x(), in,
                   rect.width(), std::size_t(end - in));
    }
}

// A window rectangle in the window's device pixels at the given ratio; it covers the same
// device pixels a bitmap at that scale gives the rectangle.
QRect deviceRect(const QRect& r, double ratio) {
    const int x = Bitmap::deviceOf(r.x(), ratio), y = Bitmap::deviceOf(r.y(), ratio);
    return {x, y, Bitmap::deviceOf(r.x() + r.width(), ratio) - x, Bitmap::deviceOf(r.y() + r.height(), ratio) - y};
}

// Window rectangle `part` of a drawing of src's pixels from `from` at `target`, converted into
// the device image at `offset`. A bitmap at another scale than the window's, or a rectangle
// whose device size rounds otherwise in src, is fitted to the window's device pixels first.
void convertPart(QImage& out, QPoint offset, double ratio, const Bitmap& src, const QRect& target, QPoint from,
                 const QRect& part) {
    const QRect to = deviceRect(part, ratio);
    const Rect s = src.toDevice(Rect{from.x() + part.x() - target.x(), from.y() + part.y() - target.y(),
                                     part.width(), part.height()});
    if (to.isEmpty() || s.w <= 0 || s.h <= 0) return;
    if (s.w == to.width() && s.h == to.height()) return convertRect(out, to.topLeft() + offset, src, {s.x, s.y, s.w, s.h});
    Bitmap fitted(to.width(), to.height(), 1.0);
    fitted.stretchDevice({0, 0, to.width(), to.height()}, src, s);
    convertRect(out, to.topLeft() + offset, fitted, {0, 0, to.width(), to.height()});
}

// The device as an image that rows convert into pixel for pixel: 32-bit, at the window's ratio.
QImage* convertibleImage(QPaintDevice* device, double ratio) {
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    if (image->devicePixelRatio() != ratio ||
        (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    return image;
}

// The backing store's own image when the painter writes straight into it, scaled by the ratio
// alone.
QImage* directTarget(QPainter& painter, double ratio, QPoint& offset) {
    QImage* image =
        convertibleImage(painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr, ratio);
    const QTransform t = painter.deviceTransform();
    if (!image || t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio) return nullptr;
    offset = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

// Src's pixels from `from` onwards into the target rectangle, only where clip allows.
void paintBitmap(QPainter& painter, double ratio, const QRegion& clip, const QRect& target, const Bitmap& src,
                 QPoint from) {
    QPoint offset;
    QImage* direct = directTarget(painter, ratio, offset);
    const QRegion parts = clip.intersected(target);
    if (direct) {
        for (const QRect& r : parts) convertPart(*direct, offset, ratio, src, target, from, r);
        return;
    }
    const QImage image(src.scanLine(0), src.deviceWidth(), src.deviceHeight(), int(src.stride()),
                       QImage::Format_BGR888);
    for (const QRect& r : parts) {
        const Rect s = src.toDevice(Rect{from.x() + r.x() - target.x(), from.y() + r.y() - target.y(), r.width(),
                                         r.height()});
        painter.drawImage(QRectF(r), image, QRectF(s.x, s.y, s.w, s.h));
    }
}

}  // namespace

double QtWindow::ratio() const { return devicePixelRatioF(); }

void QtWindow::draw(int dx, int dy, const Bitmap& src, Rect r) {
    if (!clipCopy(dx, dy, r, src.width(), src.height(), width(), height())) return;
    const QRect target(dx, dy, r.w, r.h);
    // During a system paint the drawing lands where the system asked, as on a real window.
    if (systemPainter_) return paintBitmap(*systemPainter_, ratio(), shown(exposed_), target, src, {r.x, r.y});
    // A hidden or minimised window shows the form's picture again when it comes back.
    if (!isVisible()) return;
    if (drawStraight(target, src, {r.x, r.y})) return;
    drawing_ = Drawing{target, &src, {r.x, r.y}};
    repaint(target);
    drawing_.reset();
}

// Clear of the child widgets, a drawing needs no paint event: it is converted into the backing
// store at once, and all of a handler's drawings go to the screen in one flush after it.
bool QtWindow::drawStraight(const QRect& target, const Bitmap& src, QPoint from) {
    for (const QObject* o : children())
        if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->isWindow() && w->isVisible() &&
                                                            w->geometry().intersects(target))
            return false;
    QBackingStore* store = backingStore();
    if (!store || !windowHandle() || !QRect(QPoint(), store->size()).contains(target)) return false;
    const double f = ratio();
    store->beginPaint(target);
    QImage* image = convertibleImage(store->paintDevice(), f);
    const bool direct = image && image->rect().contains(deviceRect(target, f));
    // A see-through store starts each paint transparent: the cut-outs stay so.
    if (direct)
        for (const QRect& r : shown(target)) convertPart(*image, QPoint(), f, src, target, from, r);
    store->endPaint();
    if (!direct) return false;
    if (unflushed_.isEmpty()) QMetaObject::invokeMethod(this, [this] { flushDrawn(); }, Qt::QueuedConnection);
    // Qt rounds a rectangle's place and size to device pixels apart; at a fractional ratio the
    // drawn device pixels may reach one beyond what it flushes for the rectangle.
    unflushed_ += f == std::floor(f) ? target : target.adjusted(-1, -1, 1, 1) & rect();
    return true;
}

void QtWindow::flushDrawn() {
    if (isVisible() && windowHandle()) {
        // A large drawing (a flip's card area) goes in bands: Qt copies each flushed rectangle
        // into a buffer it keeps at the largest size it has seen, 0.7 MiB for the card area.
        const double f = ratio();
        QImage* image = convertibleImage(backingStore()->paintDevice(), f);
        // At ratio 1 the small rectangles stay inside the request, which the server does not
        // answer; above it every rectangle is four times the bytes or more.
        const std::int64_t least = f < 1.5 ? PutBytes : 0;
        std::vector<QRect> shared;
        QRegion left;
        for (const QRect& r : unflushed_) {
            const QRect device = deviceRect(r, f);
            if (std::int64_t(device.width()) * device.height() * 4 >= least) shared.push_back(device);
            else left += r;
        }
        if (shared.empty() || !image || !puts_.put(std::uint32_t(winId()), *image, shared)) left = unflushed_;
        for (const QRect& r : left) {
            const int rowBytes = std::max(1, int(std::ceil(r.width() * f)) * 4);
            const int rows = std::max(1, int(PutBytes / f) / rowBytes);
            for (int y = r.top(); y <= r.bottom(); y += rows)
                backingStore()->flush(QRect(r.left(), y, r.width(), std::min(rows, r.bottom() + 1 - y)), windowHandle());
        }
    }
    unflushed_ = QRegion();
}

void QtWindow::setPosition(int left, int top) {
    if (!isVisible()) {
        origin_ = QPoint(left, top);
        move(left, top);
        if (const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top) + QPoint(width(), height()) / 2))
            Bitmap::setDeviceScale(screen->devicePixelRatio());
        return;
    }
    // Asked of the native window before it shows, the widget learns where the window really
    // went, also when the window manager says no.
    if (!shown_ && windowHandle()) {
        origin_ = QPoint(left, top);
        windowHandle()->setPosition(origin_);
        return;
    }
    // A drag, while a button is held: the window manager takes it over until the release.
    if (QGuiApplication::mouseButtons() != Qt::NoButton && movesIgnored()) {
        if (windowHandle()) windowHandle()->startSystemMove();
        return;
    }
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
    if (!seeThrough_ || region == outline_) return;
    outline_ = region;
    update();  // pixels of the old outline are made transparent
}

QRegion QtWindow::shown(const QRegion& r) const { return seeThrough_ && !outline_.isEmpty() ? r & outline_ : r; }

void QtWindow::setStayOnTop(bool on) {
    stayOnTop_ = on;
    // Changing the widget's flags would make a new X window, without the shape: the flag goes
    // to the native window, and the widget is only told.
    overrideWindowFlags(on ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint);
    windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
}

Point QtWindow::placeOnDisplay() const {
    const QPoint at = placeOnScreen(*this).value_or(origin_);
    return {at.x(), at.y()};
}

void QtWindow::finish() {
    link_.end([this] { if (onClose) onClose(); });
}

void QtWindow::bringToFront(std::uint32_t time) {
    if (isMinimized()) showNormal();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    if (!activateAsOf(*this, time)) activateWindow();
    looks_ = 0;
    activation_.start();
}

// Refused, the window is marked urgent until the user comes to it.
void QtWindow::lookAtActivation() {
    if (activeOnDesktop(*this)) {
        if (urgent_) setUrgent(*this, false);
        urgent_ = false;
        activation_.stop();
    } else if (!urgent_ && ++looks_ >= RefusedLooks) {
        setUrgent(*this, true);
        urgent_ = true;
    }
}

void QtWindow::announce(const std::string& text) {
    announcement_ = fromSjis(text);
    announceChange(*this);
}

const std::vector<DrawnControl>& QtWindow::drawnControls() const {
    if (!link_.running()) controls_.clear();
    else if (!described_ && onDescribe) controls_ = onDescribe();
    described_ = true;
    return controls_;
}

void QtWindow::describeControls() {
    if (!described_ || !onDescribe) return;
    std::vector<DrawnControl> now = onDescribe();
    if (now == controls_) return;
    // Those that go are told while they are still there.
    controlsGoing(*this, now);
    const std::vector<DrawnControl> before = std::exchange(controls_, std::move(now));
    controlsChanged(*this, before);
}

void QtWindow::describe(const std::string& text) {
    const QString now = fromSjis(text);
    if (now == description_) return;
    description_ = now;
    descriptionChanged(*this);
}

void QtWindow::takeFocus() { setFocus(Qt::TabFocusReason); }

// Told from inside the handler that moved the keyboard: the controls are described first, or the
// focus would be told of the control it left.
void QtWindow::focusChanged() {
    describeControls();
    announceFocus(*this);
}

void QtWindow::showMenu() {
    link_.run([this] { if (onNavigationKey) onNavigationKey(VK_F1 + 9, ssShift); });
}

void QtWindow::pressControl(std::size_t index) {
    link_.run([&] { if (onPressControl) onPressControl(index); });
}

void QtWindow::previewKeysOf(QWidget* child) { child->installEventFilter(this); }

void QtWindow::systemPaint(QPainter& painter, const QRegion& exposed) {
    systemPainter_ = &painter;
    exposed_ = exposed;
    link_.run([this] { if (onPaint) onPaint(); });
    systemPainter_ = nullptr;
    exposed_ = QRegion();
}

void QtWindow::paintEvent(QPaintEvent* e) {
    shown_ = true;
    // Qt may add pixels the system wants to a drawing's paint: the form paints those again.
    QRegion exposed = e->region();
    if (drawing_) exposed -= drawing_->target;
    QPainter painter(this);
    if (!exposed.isEmpty()) systemPaint(painter, exposed);
    if (drawing_) paintBitmap(painter, ratio(), shown(e->region()), drawing_->target, *drawing_->src, drawing_->from);
}

void QtWindow::mousePressEvent(QMouseEvent* e) {
    shown_ = true;
    noteOrigin(clientOrigin(*e));
    sendMouse(link_, onMouseDown, *e, ratio());
}

void QtWindow::mouseMoveEvent(QMouseEvent* e) {
    noteOrigin(clientOrigin(*e));
    sendMove(link_, onMouseMove, *e, ratio());
}

void QtWindow::mouseReleaseEvent(QMouseEvent* e) {
    noteOrigin(clientOrigin(*e));
    sendMouse(link_, onMouseUp, *e, ratio());
}

bool QtWindow::previewKey(const QKeyEvent& e) {
    const int vk = virtualKey(e.key(), e.modifiers());
    // A held key presses a drawn control once.
    const bool onWindow = QApplication::focusWidget() == this;
    if (release_.isActive() && released_ == vk) {
        release_.stop();
        if (onWindow) return true;
    }
    if (e.isAutoRepeat() && vk == VK_SPACE && onWindow) return true;
    const ShiftState shift = shiftState(e.modifiers(), QGuiApplication::mouseButtons());
    bool taken = false;
    link_.run([&] { taken = onNavigationKey && onNavigationKey(vk, shift); });
    if (!taken) link_.run([&] { if (onKeyDown) onKeyDown(vk, shift); });
    return taken;
}

void QtWindow::keyPressEvent(QKeyEvent* e) {
    // Keys that a focused child let through were previewed already.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this) previewKey(*e);
    e->accept();
}

void QtWindow::releaseKey(const QKeyEvent& e) {
    // Space is the one key a release acts on; a second tap of any other key stays a press.
    if (e.isAutoRepeat() || virtualKey(e.key(), e.modifiers()) != VK_SPACE) return;
    if (release_.isActive()) {
        release_.stop();
        link_.run([this] { if (onNavigationKeyUp) onNavigationKeyUp(released_); });
    }
    released_ = virtualKey(e.key(), e.modifiers());
    release_.start();
}

void QtWindow::keyReleaseEvent(QKeyEvent* e) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this) releaseKey(*e);
    e->accept();
}

// Back from a menu or a message: a screen reader hears again which drawn control has the keyboard.
void QtWindow::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (e->reason() == Qt::TabFocusReason) return;
    QMetaObject::invokeMethod(this, [this] { if (hasFocus()) announceFocus(*this); }, Qt::QueuedConnection);
}

bool QtWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && previewKey(*static_cast<QKeyEvent*>(e))) return true;
    if (e->type() == QEvent::KeyRelease) releaseKey(*static_cast<QKeyEvent*>(e));
    return QWidget::eventFilter(watched, e);
}

void QtWindow::moveEvent(QMoveEvent* e) {
    origin_ = e->pos();
    if (!shown_ && isVisible())
        link_.run([this, at = e->pos()] { if (onMovedBeforeShown) onMovedBeforeShown({at.x(), at.y()}); });
    QWidget::moveEvent(e);
}

void QtWindow::closeEvent(QCloseEvent* e) {
    finish();
    e->accept();
    QCoreApplication::exit(0);
}

}  // namespace plat::qt
