/*
 * Keeps the sparks' ages and radii and the card columns last shown, without drawing anything
 * itself.
 */
#include "view/LightState.h"

#include <algorithm>
#include <numbers>

void TLightState::resetSpark(int index, plat::Random& random) {
    SparkRecord& s = Sparks.at(std::size_t(index));
    s.Angle = random.randomFloat() * 2 * std::numbers::pi;
    s.Radius = -random.random(10);
    s.Age = 0;
    s.Life = SparkLife - random.random(10);
    // Ends the cross before the earliest possible Life, so each spark finishes as a dot.
    s.CrossAge = SparkLife - 15 - random.random(15);
}

bool TLightState::ageSpark(int index, plat::Random& random) {
    SparkRecord& s = Sparks.at(std::size_t(index));
    if (s.Age >= s.Life) {
        resetSpark(index, random);
        return false;
    }
    ++s.Age;
    ++s.Radius;
    return true;
}

std::pair<int, int> TCardColumns::show(int left, int right, int panelLeft, int panelRight) {
    std::pair<int, int> shown{panelLeft, panelRight};
    if (CardColumnsShown) shown = {std::min(left, CardColumnsShown->first), std::max(right, CardColumnsShown->second)};
    // Only the present columns are kept: after [10, 40), a card at [30, 60) returns {10, 60} but
    // stores {30, 60}.
    CardColumnsShown = {left, right};
    return shown;
}
