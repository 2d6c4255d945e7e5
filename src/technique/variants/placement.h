// Template positions of a placed class: its columns of group boxes and rows in dialog units,
// each edit and list with room for its label at its left.
#pragma once

#include "technique/variants/VariantModel.h"

#include <cstddef>
#include <map>
#include <vector>

namespace variants {

/// A rectangle in dialog units.
struct Place
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct TemplatePlaces
{
    /// By index into the model's controls; all empty when the class has no placement.
    std::vector<Place> controls;
    /// The group box that opens at a control index (the first control of its run).
    std::map<std::size_t, Place> boxes;
    /// OK, Cancel and Help, in that order, when they stand right of the columns.
    std::vector<Place> buttons;
    /// Names of the controls a column names that the template lacks; empty when sound.
    std::string error;

    bool Placed() const { return !controls.empty(); }
};

/// The positions the class's placement gives; none when it has no columns.
TemplatePlaces PlaceTemplate(const VariantModel& model);

} // namespace variants
