// Which picture shows where. Picture controls are windowless: the form paints them itself,
// beneath its native controls, in stacking order, each inside its own area. All in device
// pixels, client coordinates.
#pragma once

#include "Region.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace vcl {

// A picture control as the form composes it.
struct Layer {
    TRect area;    // the control's picture area
    TSize picture; // its picture's size; empty while unknown
    bool visible = false;
};

// What a visible layer paints: its picture from the area's top-left, cut to the area. A
// picture of unknown size claims the whole area, so that painting it tells why it cannot
// be shown.
TRect Painted(const Layer &layer);

// A damaged region shared out: each layer that shows there, from the top down, with the
// part it paints, and what is left to the background. `layers` runs bottom to top;
// `cover` is what the native controls above all layers paint themselves.
struct Composition {
    std::vector<std::pair<std::size_t, TRegion>> pictures;
    TRegion background;
};
Composition Compose(std::span<const Layer> layers, const TRegion &cover, TRegion damage);

// What of a layer the native controls leave to be seen: what it paints, less their cover.
TRegion Uncovered(const Layer &layer, const TRegion &cover);

// What changes on screen when layer `index` has just been shown or hidden: `uncovered`,
// Uncovered() of that layer, less what lies above it.
TRegion Exposed(std::span<const Layer> layers, std::size_t index, TRegion uncovered);

} // namespace vcl
