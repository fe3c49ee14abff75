#pragma once
#include <QRegion>
#include <QWidget>

#include "platform/Bitmap.h"
#include "platform/Services.h"
#include "platform/qt/FormLink.h"

namespace plat::qt {

// The form's frameless top-level window; it shows the canvas and feeds the form's
// mouse and key handlers.
class QtWindow : public QWidget, public Window {
    Q_OBJECT
public:
    static constexpr int Width = 737, Height = 584;

    explicit QtWindow(FormLink& link);

    Bitmap& canvas() override { return canvas_; }
    void invalidate(Rect r) override;
    int left() const override { return origin_.x(); }
    int top() const override { return origin_.y(); }
    void setPosition(int left, int top) override;
    void minimize() override;
    void close() override;

    bool positioned() const { return positioned_; }
    // Where the window's client origin was on screen when an input event was made.
    void noteOrigin(QPoint origin) { origin_ = origin; }
    // The form's picture before the first show.
    void paintFromForm();
    // Restores, raises and activates the window (a second start asked for it).
    void bringToFront();
    // Keys to the memo go to the form first.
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
    // True when the key must not reach the widget.
    bool previewKey(QWidget* receiver, QKeyEvent* e);

    FormLink& link_;
    Bitmap canvas_;
    QRegion pending_;
    QPoint origin_;
    bool positioned_ = false;
    bool inSystemPaint_ = false;
};

}  // namespace plat::qt
