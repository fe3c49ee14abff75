// A plain Qt window to type into: like every Qt and GTK program, it stamps its user time at
// each key, so the window manager counts it as the one the user works with.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit line;
    line.setWindowTitle(QStringLiteral("typist"));
    line.resize(300, 40);
    line.show();
    return app.exec();
}
