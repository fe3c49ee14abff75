/*
 * Looks up lines of card text in one flat array, where line l of card c sits at c times
 * CardRecordLines plus l.
 */
#include "app/MainUnit.h"

const std::string& TQuorixFM::CardLine(int card, int line) const { return CardText[CardRecordLines * card + line]; }

void TQuorixFM::GetCardReading(int card, std::string& text) const { text = CardLine(card, ReadingLine); }
