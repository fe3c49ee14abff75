#pragma once
#include <cstdint>
#include <optional>

#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Bitmap.h"
#include "platform/Services.h"
#include "platform/qt/FormLink.h"
#include "platform/qt/SharedPuts.h"

class QKeyEvent;
class QTimer;
class QPainter;

namespace plat::qt {

// The form's frameless top-level window; it hands its paints, mouse events, keys and close
// to the window's handlers. Qt's backing store is the window's one picture: a drawing goes
// straight into it and is shown when the running handler is done.
// The outline is the X window's shape. Where a compositing manager runs, the window is also
// see-through: a 32-bit picture whose parts outside the outline stay transparent.
class QtWindow : public QWidget, public Window {
    Q_OBJECT
public:
    explicit QtWindow(FormLink& link);
    QtWindow(FormLink& link, bool seeThrough);

    void setClientSize(int width, int height) override;
    void draw(int dx, int dy, const Bitmap& src, Rect srcRect) override;
    int left() const override { return origin_.x(); }
    int top() const override { return origin_.y(); }
    void setPosition(int left, int top) override;
    Point placeOnDisplay() const override;
    void minimize() override;
    void close() override;
    void setRegion(const std::vector<Rect>& rects) override;
    void setStayOnTop(bool on) override;
    bool stayOnTop() const override { return stayOnTop_; }
    bool seeThrough() const { return seeThrough_; }
    void announce(const std::string& text) override;
    void takeFocus() override;
    void focusChanged() override;
    void describe(const std::string& text) override;

    // The form's drawn controls, as assistive technology finds them, and a press on one. They
    // are described once after each handler of the form has run, once something has asked.
    const std::vector<DrawnControl>& drawnControls() const;
    void pressControl(std::size_t index);
    // Opens the menu where the keyboard is, as Shift+F10 does.
    void showMenu();
    const QString& announcement() const { return announcement_; }
    const QString& description() const { return description_; }

    // Where the window's client origin was on screen when an input event was made.
    void noteOrigin(QPoint origin) { origin_ = origin; }
    // Runs the close handler once; no event gets through afterwards.
    void finish();
    // Restores, raises and activates the window: a later start asked for it, at the given X
    // server time (0: unknown). Where the window manager refuses, the taskbar is asked to show it.
    void bringToFront(std::uint32_t time);
    // Keys to the memo go to the window's key handler first.
    void previewKeysOf(QWidget* child);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Tab and Shift+Tab are the form's: the window moves no focus of its own.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // A drawing on its way into the backing store.
    struct Drawing {
        QRect target;
        const Bitmap* src;
        QPoint from;
    };
    // Device pixels to a unit of the window's coordinates, on the screen the window is on.
    double ratio() const;
    void systemPaint(QPainter& painter, const QRegion& exposed);
    bool drawStraight(const QRect& target, const Bitmap& src, QPoint from);
    void flushDrawn();
    // True when the form took the key.
    bool previewKey(const QKeyEvent& e);
    void releaseKey(const QKeyEvent& e);
    void describeControls();
    void lookAtActivation();
    // What of `r` the form's pictures may cover: all of it, or on a see-through window the outline.
    QRegion shown(const QRegion& r) const;

    FormLink& link_;
    const bool seeThrough_;
    QRegion outline_;
    std::optional<Drawing> drawing_;
    QPainter* systemPainter_ = nullptr;
    QRegion exposed_;
    QRegion unflushed_;  // drawn into the backing store, not yet sent to the screen
    SharedPuts puts_;
    QPoint origin_;
    bool shown_ = false;  // painted or pressed: the window manager has placed it
    bool stayOnTop_ = false;
    QString announcement_;
    QString description_;
    mutable std::vector<DrawnControl> controls_;
    mutable bool described_ = false;  // something asked for the controls
    // A key let go, told only once no repeat of it follows at once (a held key repeats as a
    // release and a press, which the toolkit does not always mark).
    QTimer release_;
    int released_ = 0;
    QTimer activation_;  // after a raise: looks whether the window manager made the window active
    int looks_ = 0;
    bool urgent_ = false;
};

}  // namespace plat::qt
