/*
 * Shares out a damaged region among stacked layers so that no spot is painted twice. A higher
 * index lies on top, and whatever no layer claims is left to the background.
 */
#include "Composition.h"

namespace vcl {

TRect Painted(const Layer &layer) {
    if (layer.picture.Empty())
        return layer.area;
    // A picture smaller than its area claims only its own size; a larger one is clipped.
    return TRect::At(layer.area.TopLeft(), layer.picture) & layer.area;
}

Composition Compose(std::span<const Layer> layers, const TRegion &cover, TRegion damage) {
    Composition composition;
    damage.Subtract(cover);
    for (std::size_t i = layers.size(); i-- > 0 && !damage.Empty();) {
        if (!layers[i].visible)
            continue;
        const TRect painted = Painted(layers[i]);
        TRegion part = damage.Intersected(painted);
        if (part.Empty())
            continue;
        // Layers below get only what remains, so each picture counts as opaque over its whole
        // rectangle.
        damage.Subtract(painted);
        composition.pictures.emplace_back(i, std::move(part));
    }
    composition.background = std::move(damage);
    return composition;
}

TRegion Uncovered(const Layer &layer, const TRegion &cover) {
    return TRegion(Painted(layer)).Subtract(cover);
}

// Starts just above the given layer, since those beneath can't hide it.
TRegion Exposed(std::span<const Layer> layers, std::size_t index, TRegion uncovered) {
    for (std::size_t above = index + 1; above < layers.size() && !uncovered.Empty(); ++above)
        if (layers[above].visible)
            uncovered.Subtract(Painted(layers[above]));
    return uncovered;
}

} // namespace vcl
