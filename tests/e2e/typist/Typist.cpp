// A plain Qt window to type into: like every Qt and GTK program, it stamps its user time at
// each key, so the window manager counts it as the one the user works with. It writes each
// press it gets on its standard output ("press X Y", on the screen), for the tests of presses
// that go through another window.
#include <cstdio>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class Line : public QLineEdit {
protected:
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->globalPosition().toPoint();
        std::printf("press %d %d\n", at.x(), at.y());
        std::fflush(stdout);
        QLineEdit::mousePressEvent(e);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Line line;
    line.setWindowTitle(QStringLiteral("typist"));
    line.resize(300, 40);
    line.show();
    return app.exec();
}
