/*
 * Changes the memo's text and then reports it, first through notify and then through onChange.
 */
#include "platform/Components.h"

namespace plat {

void Memo::setText(std::string t) {
    // Setting equal text is silent, so a handler that writes the same text back does not call
    // itself endlessly.
    if (t == text_) return;
    text_ = std::move(t);
    notify();
    if (onChange) onChange();
}

// Reports even when the text is unchanged, since the caret may have moved.
void Memo::userEdited(std::string t, int caret) {
    text_ = std::move(t);
    selStart_ = caret;
    notify();
    if (onChange) onChange();
}

}  // namespace plat
