#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "platform/ui/Components.h"
#include "platform/Services.h"
#include "platform/ui/TimerTicks.h"
#include "platform/qt/FormLink.h"

namespace plat::qt {

class QtWindow;

QColor toQColor(Color c);
// The toolkit's font names stand for the fonts this desktop has; once, before any font is used.
void substituteFonts();
// The desktop face that the window's own face ("ＭＳ ゴシック") stands for: the face of every text.
inline constexpr const char* WindowFace = "IPAGothic";
QFont toQFont(const Font& font);
// Shift-JIS text with CR LF line breaks and the Qt text with LF ones.
QString fromSjis(const std::string& sjis);
std::string toSjis(const QString& text);
// Nothing when a character of the text has no Shift-JIS form.
std::optional<std::string> toSjisExact(const QString& text);

class LabelPeer : public QLabel, public Peer {
public:
    LabelPeer(Label& label, QtWindow& window, FormLink& link);
    ~LabelPeer() override;
    void changed() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

private:
    void noteOrigin(const QMouseEvent& e);

    Label& label_;
    QtWindow& window_;
    FormLink& link_;
};

// The caret blinks for ten seconds after the last key, click, move or focus, as on GNOME, then
// rests shown: the memo has the focus all day, and every blink is a paint.
// The memo takes every press on it, so none reaches the window behind; hidden, it hands the
// focus to its window. A character that Shift-JIS cannot hold is refused with the bell, as it
// could not be kept.
class MemoPeer : public QPlainTextEdit, public Peer {
public:
    MemoPeer(Memo& memo, QtWindow& window, FormLink& link);
    ~MemoPeer() override;
    void changed() override;
    void setBlinkTime(int ms) { blinking_.setInterval(ms); }
    void setBell(std::function<void()> bell) { bell_ = std::move(bell); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void blink();
    void notePress(const QMouseEvent& e);
    void setShownText(const QString& text, int caret);
    void userChanged();
    bool cutInsertion(QString& text, int& caret, int limit) const;
    QString admitted(QString text) const;
    void caretMoved();
    int caretBytes(int utf16Pos) const;
    int caretPosition(int bytes) const;

    Memo& memo_;
    QtWindow& window_;
    FormLink& link_;
    std::function<void()> bell_;
    std::string text_;   // the text as last agreed with the memo, Shift-JIS
    QString shown_;      // the same as shown
    int caret_ = 0;      // caret in shown_, kept while no edit is under way
    int selStart_ = -1;  // the memo's caret as last applied
    int focusRequests_ = 0;
    int editMenuRequests_ = 0;
    bool updating_ = false;
    QTimer blinking_;
    int flashTime_;  // the desktop's
};

// A single shot armed for each tick that is delivered; the timer's clock tells the time.
class TimerPeer : public Peer {
public:
    TimerPeer(Timer& timer, FormLink& link, Clock& clock);
    ~TimerPeer() override;
    void changed() override;

private:
    void tick();
    void arm();

    Timer& timer_;
    FormLink& link_;
    Clock& clock_;
    int interval_ = 0;  // 0 while off
    TimerTicks ticks_{1};
    bool firing_ = false;
    QTimer qtimer_;
};

}  // namespace plat::qt
