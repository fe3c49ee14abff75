"""Screen geometry the program draws with (window client pixels)."""

W, H = 737, 584
LABEL_BACK = (196, 107, 127)
TITLE_FONT = (55, 30, 35)

# name: (x, y, w, h, srcx, srcy, faces used)
BUTTONS = {
    "WishCaption":    (552, 60, 51, 19, 310, 113, (0, 1)),
    "ReadingCaption": (559, 374, 36, 19, 310, 132, (0, 1)),
    "Close":          (703, 1, 33, 33, 118, 0, (1,)),
    "Minimize":       (674, 11, 23, 23, 118, 33, (1,)),
    "IndexPrev":      (535, 2, 39, 37, 0, 0, (1, 2)),
    "IndexNext":      (580, 2, 39, 37, 0, 37, (1, 2)),
    "Fortune":        (471, 233, 103, 39, 0, 74, (0, 1, 2)),
    "Random":         (580, 233, 103, 39, 0, 113, (1, 2)),
    "Creator":        (457, 549, 150, 35, 0, 152, (1, 2)),
    "HomePage":       (613, 549, 106, 35, 0, 187, (0, 1, 2)),
    "Hidden":         (686, 232, 47, 40, 218, 0, (0, 1, 2, 3)),
}
# Faces that must show exactly what lies beneath them in Base.
BASE_FACES = [("Hidden", 0), ("WishCaption", 1), ("ReadingCaption", 1)]

# Gallery frame pieces in Button: (srcx for style 0, w, h); all at top 58, style 1 is +16.
FRAME_TOP = 58
FRAME_PIECES = [(118, 3, 11), (124, 9, 3), (122, 9, 3)]

LABELS = {
    "LabelNo": (445, 290, 50, 12),
    "LabelTittle": (439, 303, 276, 24),
    "LabelCreator": (463, 378, 228, 12),
    "LabelKaisetu": (463, 398, 228, 121),
    "Memo1": (463, 82, 228, 121),
}
INDEX = (458, 63, 238, 142)
PANEL_STRETCH = (458, 410, 238, 71)
NAMI = (32, 44, 348, 508)
CARD = (36, 48, 340, 500)
MASCOT = (380, 147, 78, 138)
MASCOT_HIT = (390, 177, 58, 138)
GAUGE = (402, 128, 40, 19)
GAUGE_SRC = (786, 144)
GAUGE_BAR = (2, 1, 32, 5)
GAUGE_HEART = (17, 4, 23, 15)

# Flat panel areas in Base, on the 8x8 JPEG block grid so that they decode flat.
PANEL_TOP = (448, 56, 256, 160)
PANEL_BOTTOM = (432, 288, 288, 240)


def face_rect(name, state):
    x, y, w, h, sx, sy, _ = BUTTONS[name]
    return (sx + state * w, sy, w, h)
