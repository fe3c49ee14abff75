#include "platform/qt/Peers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/formats/ShiftJis.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtWindow.h"

namespace plat::qt {

QColor toQColor(Color c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void substituteFonts() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QString::fromLatin1(WindowFace));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
}

QFont toQFont(const Font& font) {
    // By the substitute's name: asked for by the form's, which no face has, Qt first sorts
    // every face of the desktop for a fallback (2 ms, at start-up) before trying substitutes.
    QFont f(QFont::substitute(QString::fromStdString(font.name)));
    f.setPixelSize(font.height > 0 ? font.height : 12);
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}

QString fromSjis(const std::string& sjis) {
    QString s = QString::fromStdString(sjisToUtf8(sjis));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

namespace {

std::string crLfUtf8(const QString& text) {
    QString s = text;
    s.replace(QChar(0x2029), QChar('\n'));
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s.toStdString();
}

}  // namespace

std::string toSjis(const QString& text) { return utf8ToSjis(crLfUtf8(text)); }

std::optional<std::string> toSjisExact(const QString& text) { return utf8ToSjisExact(crLfUtf8(text)); }

namespace {

int charLength(const QString& s, int pos) { return s[pos].isHighSurrogate() && pos + 1 < s.size() ? 2 : 1; }

// The length of the longest start of s, in whole characters, that takes at most the given
// number of Shift-JIS bytes.
int fittingLength(const QString& s, int bytes) {
    int pos = 0, used = 0;
    while (pos < s.size()) {
        const int next = pos + charLength(s, pos);
        used += int(toSjis(s.mid(pos, next - pos)).size());
        if (used > bytes) break;
        pos = next;
    }
    return pos;
}

int sjisBytes(const QString& s) { return int(toSjis(s).size()); }

// Takes out of text every character that Shift-JIS cannot hold, and puts every other one as
// Shift-JIS gives it back (a wave dash as the full-width tilde), so that what shows is what is
// kept. True when a character was taken out.
bool keepHeld(QString& text) {
    if (const auto sjis = toSjisExact(text); sjis && fromSjis(*sjis) == text) return false;
    QString kept;
    bool refused = false;
    for (int pos = 0; pos < text.size(); pos += charLength(text, pos)) {
        if (const auto sjis = toSjisExact(text.mid(pos, charLength(text, pos))))
            kept += fromSjis(*sjis);
        else
            refused = true;
    }
    text = kept;
    return refused;
}

void applyColors(QWidget* w, const Control& c, QPalette::ColorRole back, QPalette::ColorRole text) {
    QPalette pal = w->palette();
    pal.setColor(back, toQColor(c.color()));
    pal.setColor(text, toQColor(c.font().color));
    w->setPalette(pal);
}

void applyBounds(QWidget* w, const Control& c) {
    const QRect r(c.left(), c.top(), c.width(), c.height());
    if (w->geometry() != r) w->setGeometry(r);
    if (w->font() != toQFont(c.font())) w->setFont(toQFont(c.font()));
    if (w->isVisibleTo(w->parentWidget()) != c.visible()) w->setVisible(c.visible());
}

}  // namespace

// ---- label ----

LabelPeer::LabelPeer(Label& label, QtWindow& window, FormLink& link)
    : QLabel(&window), label_(label), window_(window), link_(link) {
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    setMouseTracking(true);
    label_.attach(this);
}

LabelPeer::~LabelPeer() { label_.attach(nullptr); }

void LabelPeer::changed() {
    applyColors(this, label_, QPalette::Window, QPalette::WindowText);
    Qt::Alignment a = label_.alignment() == Alignment::Center ? Qt::AlignHCenter
                    : label_.alignment() == Alignment::Right  ? Qt::AlignRight
                                                              : Qt::AlignLeft;
    a |= label_.layout() == TextLayout::Center ? Qt::AlignVCenter
       : label_.layout() == TextLayout::Bottom ? Qt::AlignBottom
                                               : Qt::AlignTop;
    if (alignment() != a) setAlignment(a);
    if (wordWrap() != label_.wordWrap()) setWordWrap(label_.wordWrap());
    const QString caption = fromSjis(label_.caption());
    if (text() != caption) setText(caption);
    // Said otherwise than written, where the form says so.
    if (const QString name = fromSjis(label_.accessibleName()); accessibleName() != name) setAccessibleName(name);
    applyBounds(this, label_);
}

void LabelPeer::mousePressEvent(QMouseEvent* e) {
    noteOrigin(*e);
    sendMouse(link_, label_.onMouseDown, *e);
    e->accept();
}

void LabelPeer::mouseMoveEvent(QMouseEvent* e) {
    noteOrigin(*e);
    sendMove(link_, label_.onMouseMove, *e);
    e->accept();
}

void LabelPeer::mouseReleaseEvent(QMouseEvent* e) {
    noteOrigin(*e);
    sendMouse(link_, label_.onMouseUp, *e);
    e->accept();
}

void LabelPeer::noteOrigin(const QMouseEvent& e) { window_.noteOrigin(clientOrigin(e) - pos()); }

// ---- memo ----

MemoPeer::MemoPeer(Memo& memo, QtWindow& window, FormLink& link)
    : QPlainTextEdit(&window), memo_(memo), window_(window), link_(link), bell_([] { QApplication::beep(); }) {
    setFrameShape(QFrame::NoFrame);
    // A plain edit box: no scroll bars, lines wrapped at the width, a long word broken anywhere.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    viewport()->setAutoFillBackground(true);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    window.previewKeysOf(this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { userChanged(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        blink();
        caretMoved();
    });
    flashTime_ = QApplication::cursorFlashTime();
    blinking_.setSingleShot(true);
    blinking_.setInterval(10000);
    // A caret that does not flash stays shown.
    connect(&blinking_, &QTimer::timeout, this, [] { QApplication::setCursorFlashTime(0); });
    memo_.attach(this);
}

void MemoPeer::blink() {
    if (QApplication::cursorFlashTime() != flashTime_) QApplication::setCursorFlashTime(flashTime_);
    blinking_.start();
}

MemoPeer::~MemoPeer() { memo_.attach(nullptr); }

void MemoPeer::setShownText(const QString& text, int caret) {
    updating_ = true;
    setPlainText(text);
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(caret, 0, int(text.size())));
    setTextCursor(c);
    shown_ = text;
    caret_ = c.position();
    updating_ = false;
}

void MemoPeer::changed() {
    if (updating_) return;
    applyColors(this, memo_, QPalette::Base, QPalette::Text);
    applyColors(viewport(), memo_, QPalette::Base, QPalette::Text);
    if (const QString name = fromSjis(memo_.accessibleName()); accessibleName() != name) setAccessibleName(name);
    if (isReadOnly() != memo_.readOnly()) {
        setReadOnly(memo_.readOnly());
        // Input methods stay on while read-only changes back and forth.
        setAttribute(Qt::WA_InputMethodEnabled, true);
    }
    if (memo_.text() != text_) {
        text_ = memo_.text();
        setShownText(fromSjis(text_), caretPosition(memo_.selStart()));
        selStart_ = memo_.selStart();
    } else if (memo_.selStart() != selStart_) {
        selStart_ = memo_.selStart();
        updating_ = true;
        QTextCursor c = textCursor();
        c.setPosition(caretPosition(selStart_));
        setTextCursor(c);
        caret_ = c.position();
        updating_ = false;
    }
    if (!memo_.visible() && window_.focusWidget() == this) window_.setFocus(Qt::OtherFocusReason);
    applyBounds(this, memo_);
    if (memo_.focusRequests() != focusRequests_) {
        focusRequests_ = memo_.focusRequests();
        setFocus(Qt::OtherFocusReason);
    }
    if (memo_.editMenuRequests() != editMenuRequests_) {
        editMenuRequests_ = memo_.editMenuRequests();
        // The menu runs a loop of its own: once the form's handler is over.
        QMetaObject::invokeMethod(this, [this] {
            const QPoint at = cursorRect().center();
            QContextMenuEvent e(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
            contextMenuEvent(&e);
        }, Qt::QueuedConnection);
    }
}

int MemoPeer::caretBytes(int utf16Pos) const {
    return int(toSjis(toPlainText().left(utf16Pos)).size());
}

int MemoPeer::caretPosition(int bytes) const { return fittingLength(toPlainText(), bytes); }

void MemoPeer::caretMoved() {
    if (updating_) return;
    if (toPlainText() == shown_) caret_ = textCursor().position();
}

void MemoPeer::userChanged() {
    if (updating_) return;
    QString now = toPlainText();
    if (now == shown_) return;
    int caret = textCursor().position();
    const int limit = memo_.maxLength();
    if (limit > 0 && sjisBytes(now) > limit) {
        if (!cutInsertion(now, caret, limit)) {
            setShownText(shown_, caret_);
            return;
        }
        setShownText(now, caret);
    }
    std::string sjis = toSjis(now);
    const int caretAt = caretBytes(caret);
    shown_ = now;
    caret_ = caret;
    text_ = sjis;
    selStart_ = caretAt;
    link_.run([&] { memo_.userEdited(std::move(sjis), caretAt); });
}

// What an edit put in ends at the caret; whatever stands after the caret was there before.
// The piece put in is cut to what fits, at a character boundary, as a plain edit box does
// with a paste or an input method's text. False when nothing new fits.
bool MemoPeer::cutInsertion(QString& text, int& caret, int limit) const {
    const QString after = text.mid(caret);
    if (!shown_.endsWith(after)) return false;
    const int most = std::min(caret, int(shown_.size() - after.size()));
    int start = 0;
    while (start < most && text[start] == shown_[start]) ++start;
    if (start > 0 && text[start - 1].isHighSurrogate()) --start;
    const QString before = text.left(start);
    const QString inserted = text.mid(start, caret - start);
    const int room = limit - sjisBytes(before) - sjisBytes(after);
    const QString fits = inserted.left(room > 0 ? fittingLength(inserted, room) : 0);
    const QString cut = before + fits + after;
    if (cut == shown_) return false;
    text = cut;
    caret = int(before.size() + fits.size());
    return true;
}

void MemoPeer::notePress(const QMouseEvent& e) {
    blink();
    sendMouse(link_, memo_.onMouseDown, e);
}

// A press or release the memo has no use for is still the memo's: the window behind would
// take it for a press of its own, never to see the release.
void MemoPeer::mousePressEvent(QMouseEvent* e) {
    notePress(*e);
    QPlainTextEdit::mousePressEvent(e);
    e->accept();
}

void MemoPeer::mouseDoubleClickEvent(QMouseEvent* e) {
    notePress(*e);
    QPlainTextEdit::mouseDoubleClickEvent(e);
    e->accept();
}

void MemoPeer::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    e->accept();
}

// Text comes in typed, committed by an input method, pasted or dropped; it is held back
// there, before the edit box has begun its edit.
QString MemoPeer::admitted(QString text) const {
    if (keepHeld(text)) bell_();
    return text;
}

void MemoPeer::inputMethodEvent(QInputMethodEvent* e) {
    blink();
    const QString commit = admitted(e->commitString());
    if (commit == e->commitString()) return QPlainTextEdit::inputMethodEvent(e);
    QInputMethodEvent held(e->preeditString(), e->attributes());
    held.setCommitString(commit, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&held);
}

void MemoPeer::focusInEvent(QFocusEvent* e) {
    blink();
    QPlainTextEdit::focusInEvent(e);
}

void MemoPeer::keyPressEvent(QKeyEvent* e) {
    blink();
    // A memo that does not want returns never gets a line break from the keyboard.
    const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (isReturn && !memo_.wantReturns()) {
        e->accept();
        return;
    }
    const QString text = admitted(e->text());
    if (text == e->text()) return QPlainTextEdit::keyPressEvent(e);
    e->accept();
    if (text.isEmpty()) return;
    QKeyEvent held(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                   e->nativeModifiers(), text, e->isAutoRepeat(), ushort(e->count()));
    QPlainTextEdit::keyPressEvent(&held);
}

// Qt 6.4 reads the first format of an empty selection or clipboard, so a middle click or a
// paste with nothing selected anywhere on the desktop would end the program.
void MemoPeer::insertFromMimeData(const QMimeData* source) {
    if (!source || source->formats().isEmpty()) return;
    const QString text = admitted(source->text());
    if (text == source->text()) return QPlainTextEdit::insertFromMimeData(source);
    QMimeData held;
    held.setText(text);
    QPlainTextEdit::insertFromMimeData(&held);
}

// ---- timer ----

TimerPeer::TimerPeer(Timer& timer, FormLink& link, Clock& clock) : timer_(timer), link_(link), clock_(clock) {
    qtimer_.setTimerType(Qt::PreciseTimer);
    qtimer_.setSingleShot(true);
    QObject::connect(&qtimer_, &QTimer::timeout, [this] { tick(); });
    timer_.attach(this);
}

TimerPeer::~TimerPeer() { timer_.attach(nullptr); }

void TimerPeer::changed() {
    if (firing_) return;
    const int interval = timer_.enabled() ? std::max(timer_.interval(), 0) : 0;
    if (interval != interval_) {
        interval_ = interval;
        qtimer_.stop();
        if (interval == 0) return;
        ticks_ = TimerTicks(std::uint32_t(interval));
        ticks_.start(clock_.tickCount());
    }
    if (interval_ > 0) arm();
}

void TimerPeer::tick() {
    ticks_.delivered(clock_.tickCount());
    firing_ = true;
    link_.run([this] { timer_.fire(); });
    firing_ = false;
    changed();
}

void TimerPeer::arm() {
    const std::uint32_t now = clock_.tickCount();
    const std::uint32_t at = ticks_.next(now, timer_.sleepsUntil());
    qtimer_.start(std::max(0, std::int32_t(at - now)));
}

}  // namespace plat::qt
