/*
 * Checks the message dialog from the outside: by the keys that close it, by what accessibility
 * reports, by its painted colours, and last through the blocking call of QtMessageBox. The first
 * three tests own their dialog and show it without blocking. The last cannot act once show() has
 * begun, so it queues its key press beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/QtMessageBox.h"

namespace {

const std::string Message = "設定ファイルを書き込めませんでした。\n/home/user/.config/velmoracle/Quorix.ini";

// A key as the keyboard gives it: to the widget with the focus, then up to the dialog.
void press(QDialog& dialog, Qt::Key key) {
    // The target is chosen once, so the release goes to the same widget even when the press has
    // already closed the dialog.
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

}  // namespace

TEST(MessageDialog, EnterAndEscBothCloseIt) {
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted},
                                      std::pair{Qt::Key_Enter, QDialog::Accepted},
                                      std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        plat::qt::MessageDialog dialog(QString::fromStdString(Message));
        // open() returns at once, unlike exec(), so the test can go on to press keys.
        dialog.open();
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.okButton());
        press(dialog, key);
        EXPECT_FALSE(dialog.isVisible()) << key;
        EXPECT_EQ(dialog.result(), result) << key;
    }
}

TEST(MessageDialog, TheScreenReaderHearsTheTitleTheTextAndTheButton) {
    plat::qt::MessageDialog dialog(QString::fromStdString(Message));
    dialog.show();
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::Dialog);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Velmoracle"));
    EXPECT_EQ(box->text(QAccessible::Description).toStdString(), Message);
    QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(dialog.okButton());
    EXPECT_EQ(ok->role(), QAccessible::Button);
    EXPECT_EQ(ok->text(QAccessible::Name), QStringLiteral("OK"));
    // the text as it was given, line break and all, never read as markup
    plat::qt::MessageDialog markup(QStringLiteral("<b>a</b>"));
    // The label is found by its object name, "text", so renaming it in the dialog breaks this
    // lookup. The sample looks like markup, which a label left to detect the format itself would
    // render as bold.
    const auto labels = markup.findChildren<QLabel*>(QStringLiteral("text"));
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
}

TEST(MessageDialog, PlumAndGoldWithAWarningMarkNotARedCross) {
    plat::qt::MessageDialog dialog(QString::fromStdString(Message));
    dialog.show();
    const QImage shown = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int plum = 0, gold = 0, red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The ranges do not overlap: (60, 20, 50) counts as plum, (220, 180, 90) as gold and
            // (200, 40, 40) as red. Each test adds 0 or 1, and edge pixels blended between colours
            // may count as none.
            plum += c.red() < 90 && c.green() < 40 && c.blue() < 75 && c.red() > c.green() + 15;
            gold += c.red() > 190 && c.green() > 150 && c.blue() < 140 && c.red() > c.blue() + 60;
            red += c.red() > 170 && c.green() < 70 && c.blue() < 70;
        }
    const int area = shown.width() * shown.height();
    EXPECT_GT(plum, area / 2) << plum << " of " << area;
    EXPECT_GT(gold, 200);
    // One red pixel is enough to fail, while plum must cover more than half of the dialog.
    EXPECT_EQ(red, 0);
}

TEST(MessageDialog, TheProgramsMessageWaitsForEnter) {
    plat::qt::QtMessageBox box;
    QString seen;
    // The timer fires only when an event loop runs, which here happens inside box.show(), once the
    // dialog is up.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The description is copied before the key press, because the dialog may be gone once
        // show() returns.
        seen = dialog->accessibleDescription();
        press(*dialog, Qt::Key_Return);
    });
    box.show(Message);   // returns once the dialog is closed
    EXPECT_EQ(seen.toStdString(), Message);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
