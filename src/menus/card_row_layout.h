#pragma once
// Lays the shown children of its object out in one row of equal cells, in child order, so a
// panel can hold as many cards as its table has (the daily reward days).
#include "core/behaviour.h"

namespace ls {

class CardRowLayout : public Behaviour {
public:
    LS_COMPONENT(CardRowLayout)
    float spacing = 12;  // reference pixels between two cells

    void Update() override { Arrange(); }
    void Arrange();
};

}  // namespace ls
