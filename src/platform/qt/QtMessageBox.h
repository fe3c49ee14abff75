/*
 * Shows error messages over a parent window that it does not own.
 */
#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/Services.h"

namespace plat::qt {

class QtMessageBox : public MessageBox {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(const std::string& utf8Message) override;

private:
    // Becomes null by itself when the widget is destroyed.
    QPointer<QWidget> parent_;
};

}  // namespace plat::qt
