#pragma once
#include <QRegion>
#include <QWidget>

#include "platform/Bitmap.h"
#include "platform/Services.h"
#include "platform/qt/FormLink.h"

class QKeyEvent;

namespace plat::qt {

// The form's frameless top-level window; it shows the canvas and hands its paints,
// mouse events, keys and close to the window's handlers.
class QtWindow : public QWidget, public Window {
    Q_OBJECT
public:
    explicit QtWindow(FormLink& link);

    void setClientSize(int width, int height) override;
    Bitmap& canvas() override { return canvas_; }
    void invalidate(Rect r) override;
    int left() const override { return origin_.x(); }
    int top() const override { return origin_.y(); }
    void setPosition(int left, int top) override;
    void minimize() override;
    void close() override;
    void setRegion(const std::vector<Rect>& rects) override;
    void setStayOnTop(bool on) override;
    bool stayOnTop() const override { return stayOnTop_; }

    bool positioned() const { return positioned_; }
    // Where the window's client origin was on screen when an input event was made.
    void noteOrigin(QPoint origin) { origin_ = origin; }
    // The picture before the first show.
    void paintNow();
    // Runs the close handler once; no event gets through afterwards.
    void finish();
    // Restores, raises and activates the window (a second start asked for it).
    void bringToFront();
    // Keys to the memo go to the window's key handler first.
    void previewKeysOf(QWidget* child);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void systemPaint(const QRegion& exposed);
    void previewKey(const QKeyEvent& e);

    FormLink& link_;
    Bitmap canvas_;
    QRegion pending_;
    QPoint origin_;
    bool positioned_ = false;
    bool inSystemPaint_ = false;
    bool stayOnTop_ = false;
};

}  // namespace plat::qt
