#pragma once
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "platform/Services.h"

class QPushButton;

namespace plat::qt {

// The program's own message, in the window's plum and gold: a warning mark (the program tells of
// something it could not do and goes on), the text, one OK button that Enter and Esc both give.
class MessageDialog : public QDialog {
public:
    MessageDialog(const QString& text, QWidget* parent = nullptr);
    QPushButton* okButton() const { return ok_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* ok_ = nullptr;
};

class QtMessageBox : public MessageBox {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(const std::string& utf8Message) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace plat::qt
