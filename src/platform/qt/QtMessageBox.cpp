#include "platform/qt/QtMessageBox.h"

#include <cstdio>

#include <QMessageBox>

#include "platform/qt/Display.h"

namespace plat::qt {

void QtMessageBox::show(const std::string& utf8Message) {
    // With the display gone, the message is all that can still be given.
    if (displayLost()) {
        std::fprintf(stderr, "velmoracle: %s\n", utf8Message.c_str());
        return;
    }
    QWidget* parent = parent_ && parent_->isVisible() ? parent_.data() : nullptr;
    QMessageBox::critical(parent, QStringLiteral("Velmoracle"), QString::fromStdString(utf8Message));
}

}  // namespace plat::qt
