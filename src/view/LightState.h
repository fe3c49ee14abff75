#pragma once
#include <cstddef>
#include <optional>
#include <utility>

#include "app/Layout.h"
#include "platform/Services.h"
#include "view/ButtonDatU.h"

// The star the light effect plays from, as an offset from its home, and its sparks.
class TLightState {
public:
    int starX() const { return StarX; }
    int starY() const { return StarY; }
    void setStar(int x, int y) {
        StarX = x;
        StarY = y;
    }
    // The light area on the window, where the star is.
    plat::Rect area() const { return {LightX + StarX, LightY + StarY, LightSize, LightSize}; }

    const TSparks& sparks() const { return Sparks; }
    // A new spark, from the star at a random angle.
    void resetSpark(int index, plat::Random& random);
    // One step of the spark's life: older and one further out; false when its life was over,
    // and it starts again.
    bool ageSpark(int index, plat::Random& random);
    // A spark as given: to watch one alone.
    void putSpark(int index, const SparkRecord& spark) { Sparks.at(std::size_t(index)) = spark; }

private:
    int StarX = 0, StarY = 0;
    TSparks Sparks{};
};

// The card panel's columns [first, second) that the card has covered since the window last
// showed the panel whole: outside them, the window and BackBuffer both show the plain waves.
class TCardColumns {
public:
    // The window shows something else over the panel, or the panel was drawn without being shown.
    void forget() { CardColumnsShown.reset(); }
    // The columns to show for a card that now covers [left, right): those and the ones it
    // covered before, or the whole panel [panelLeft, panelRight) when they are not known.
    std::pair<int, int> show(int left, int right, int panelLeft, int panelRight);

private:
    std::optional<std::pair<int, int>> CardColumnsShown;
};
