// The least a desktop toy of this size must do: a frameless 737 x 584 window, a timer, and one
// 87 x 87 square repainted at most every 55 ms. The yardsticks for idle.py: a timer of 10 ms
// (bare_window), and one of 60 ms (bare_window_60), the least wake-ups for a step every 60 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#ifndef BARE_TICK_MS
#define BARE_TICK_MS 10
#endif

namespace {

class BareWindow : public QWidget {
public:
    BareWindow() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("BareWindow"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(737, 584);
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(BARE_TICK_MS);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        for (const QRect& r : e->region()) painter.fillRect(r, QColor(40, 60, 90));
        painter.fillRect(square_.intersected(e->rect()), QColor::fromHsv(int(steps_ * 7 % 360), 200, 255));
    }

private:
    void tick() {
        if (clock_.elapsed() - lastStep_ < 55) return;
        lastStep_ = clock_.elapsed();
        ++steps_;
        update(square_);
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastStep_ = -1000;
    qint64 steps_ = 0;
    const QRect square_{160, 252, 87, 87};
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return app.exec();
}
