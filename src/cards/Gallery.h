#pragma once
#include "app/Layout.h"

// The gallery's arithmetic: page p holds the cards 10p to 10p + 9, five across and two down.

inline constexpr int GalleryCells = 10, GalleryColumns = 5;
inline constexpr int CellPitch = 48;          // columns, drawn and pressed
inline constexpr int SecondRowTop = 74;       // drawn
inline constexpr int PressRowDivide = 71;     // pressed: below this the second row begins
inline constexpr int CellW = 46, CellH = 68;  // the cover tile and the frame

// The gallery area takes presses one pixel left of the page picture and one right of it.
inline constexpr int GalleryAreaX = IndexX - 1, GalleryAreaW = IndexW + 2;

int CellLeft(int cell);
int CellTop(int cell);
bool InGalleryArea(int x, int y);
// The card a press at (x, y) inside the gallery area picks while page is shown.
int PressedCard(int x, int y, int page);
// The card in the same cell of the next or the previous page, pages going round,
// kept within the card count.
int PagedCard(int card, bool forward, int lastPage, int cardCount);
