#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>

namespace plat::qt {

void QtMessageBox::show(const std::string& utf8Message) {
    QWidget* parent = parent_ && parent_->isVisible() ? parent_.data() : nullptr;
    QMessageBox::critical(parent, QStringLiteral("Velmoracle"), QString::fromStdString(utf8Message));
}

}  // namespace plat::qt
