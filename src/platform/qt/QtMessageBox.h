#pragma once
#include <string>

#include <QDialog>
#include <QPointer>
#include <QString>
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

// The desktop's notification service (org.freedesktop.Notifications on the session bus): true
// when it took the notice within boundMs. A bus or service that does not answer holds nothing
// up past the bound.
bool notifyDesktop(const QString& summary, const QString& body, int boundMs);

class QtMessageBox : public MessageBox {
public:
    // How long a notice may wait for the desktop's notification service.
    static constexpr int NoticeBoundMs = 800;

    void setParent(QWidget* parent) { parent_ = parent; }
    // A message box waits for a click, until the end is asked for without one.
    void show(const std::string& utf8Message) override;
    // From now on messages wait for no one: they go to standard error and to the desktop's
    // notifications; a box that is open goes.
    void endWithoutWaiting();

private:
    QPointer<QWidget> parent_;
    QPointer<QDialog> open_;
    bool waitForNoOne_ = false;
};

}  // namespace plat::qt
