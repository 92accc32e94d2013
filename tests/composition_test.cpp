// Which picture shows where: regions and the composition of windowless pictures, checked
// against a pixel-by-pixel model. No display: these run as Windows programs too.
#include "Composition.h"
#include "Native.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Side = 24; // the model's world: Side x Side pixels

// A set of pixels, one flag each: the model that regions are checked against.
struct Pixels {
    std::array<bool, Side * Side> on{};
    bool &at(int x, int y) { return on[static_cast<std::size_t>(y * Side + x)]; }
    bool at(int x, int y) const { return on[static_cast<std::size_t>(y * Side + x)]; }
    void Set(TRect r, bool value) {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, Side); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, Side); ++x)
                at(x, y) = value;
    }
    bool operator==(const Pixels &) const = default;
};

// The region's pixels; fails the test if two of its rectangles overlap.
Pixels Of(const TRegion &region) {
    Pixels p;
    for (const TRect &r : region.Rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                EXPECT_FALSE(p.at(x, y)) << "rectangles overlap at " << x << ", " << y;
                p.at(x, y) = true;
            }
    return p;
}

// Fails the test unless the region is in bands, as window systems take regions whole:
// sorted by top then left, a band's rectangles sharing top and bottom and never touching,
// bands apart, and touching bands of the same spans joined.
void ExpectBanded(const TRegion &region) {
    const std::vector<TRect> &rects = region.Rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        ASSERT_FALSE(rects[i].Empty()) << "rectangle " << i << " is empty";
        if (i == 0)
            continue;
        const TRect r = rects[i], before = rects[i - 1];
        if (r.top == before.top) {
            EXPECT_EQ(r.bottom, before.bottom) << "band of rectangle " << i;
            EXPECT_GT(r.left, before.right) << "rectangle " << i << " touches the one before";
        } else {
            ASSERT_GE(r.top, before.bottom) << "rectangle " << i << " is not below its band";
        }
    }
    // Touching bands with the same spans must be one.
    std::vector<std::vector<std::pair<int, int>>> spans;
    std::vector<std::pair<int, int>> heights;
    for (const TRect &r : rects) {
        if (heights.empty() || heights.back().first != r.top) {
            heights.push_back({r.top, r.bottom});
            spans.emplace_back();
        }
        spans.back().push_back({r.left, r.right});
    }
    for (std::size_t k = 1; k < spans.size(); ++k)
        EXPECT_FALSE(heights[k - 1].second == heights[k].first && spans[k - 1] == spans[k])
            << "bands at " << heights[k - 1].first << " and " << heights[k].first
            << " are not joined";
}

} // namespace

// Adding, subtracting and intersecting rectangles gives the same pixels as doing it pixel by
// pixel, in bands, over a long random run.
TEST(Region, AgreesWithAPixelModelOverRandomOperations) {
    std::mt19937 rng(2002);
    std::uniform_int_distribution<int> edge(0, Side), op(0, 2);
    for (int run = 0; run < 200; ++run) {
        TRegion region;
        Pixels model;
        for (int step = 0; step < 12; ++step) {
            int l = edge(rng), r = edge(rng), t = edge(rng), b = edge(rng);
            const TRect rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
            SCOPED_TRACE("run " + std::to_string(run) + " step " + std::to_string(step));
            switch (op(rng)) {
            case 0:
                region.Add(rect);
                model.Set(rect, true);
                break;
            case 1:
                region.Subtract(rect);
                model.Set(rect, false);
                break;
            default:
                region.Intersect(rect);
                Pixels kept;
                kept.Set(rect, true);
                for (std::size_t i = 0; i < model.on.size(); ++i)
                    model.on[i] = model.on[i] && kept.on[i];
            }
            ASSERT_TRUE(Of(region) == model);
            ExpectBanded(region);
        }
    }
}

// Rectangles handed over by a window system are taken as they are when they are in bands,
// and sorted out when they are not.
TEST(Region, FromBandsTakesBandsAsTheyAreAndSortsOutTheRest) {
    const struct {
        const char *name;
        std::vector<TRect> rects;
        bool banded;
    } cases[] = {
        {"Banded", {{0, 0, 4, 2}, {6, 0, 9, 2}, {0, 2, 9, 5}}, true},
        {"Unsorted", {{0, 2, 9, 5}, {0, 0, 4, 2}}, false},
        {"Overlapping", {{0, 0, 5, 5}, {3, 3, 8, 8}}, false},
        {"TouchingInABand", {{0, 0, 4, 2}, {4, 0, 9, 2}}, false},
        {"BandOfTwoHeights", {{0, 0, 4, 2}, {6, 0, 9, 3}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pixels model;
        for (const TRect &r : c.rects)
            model.Set(r, true);
        const TRegion region = TRegion::FromBands(c.rects);
        EXPECT_TRUE(Of(region) == model);
        ExpectBanded(region);
        if (c.banded) {
            EXPECT_EQ(region.Rects(), c.rects);
        }
    }
}

namespace {

// Layers in a window of Side x Side: lowest first.
struct Scene {
    std::vector<vcl::Layer> layers;
    TRegion cover;
};

// Which layer the model sees at (x, y): the highest visible one whose painted part holds
// it, -1 for the background, -2 under the cover.
int TopAt(const Scene &s, int x, int y) {
    if (s.cover.Contains({x, y}))
        return -2;
    for (int i = static_cast<int>(s.layers.size()) - 1; i >= 0; --i) {
        const vcl::Layer &l = s.layers[static_cast<std::size_t>(i)];
        if (l.visible && vcl::Painted(l).Contains({x, y}))
            return i;
    }
    return -1;
}

struct SceneCase {
    const char *name;
    Scene scene;
    TRect damage;
};
void PrintTo(const SceneCase &c, std::ostream *os) {
    *os << c.name;
}

const vcl::Layer Big{{2, 2, 20, 22}, {18, 20}, true};   // fills its area
const vcl::Layer Small{{2, 4, 18, 20}, {10, 12}, true}; // less than its area
const vcl::Layer Cut{{2, 2, 12, 12}, {16, 16}, true};   // cut by its area
const vcl::Layer Unknown{{4, 4, 14, 14}, {}, true};     // size not yet known
const vcl::Layer Hidden{{0, 0, Side, Side}, {24, 24}, false};

const SceneCase Scenes[] = {
    {"OneCardAlone", {{Big}, {}}, {0, 0, Side, Side}},
    {"SmallerCardOverALargerOne", {{Big, Small}, {}}, {0, 0, Side, Side}},
    {"LargerCardOverASmallerOne", {{Small, Big}, {}}, {0, 0, Side, Side}},
    {"PictureCutByItsArea", {{Cut}, {}}, {0, 0, Side, Side}},
    {"UnknownSizeClaimsItsArea", {{Big, Unknown}, {}}, {0, 0, Side, Side}},
    {"HiddenLayersPaintNothing", {{Small, Hidden}, {}}, {0, 0, Side, Side}},
    {"ButtonsAndLabelsCover",
     {{Big, Small}, TRegion({14, 0, 20, 8}).Add({0, 18, 10, 24})},
     {0, 0, Side, Side}},
    {"PartOfTheWindowDamaged", {{Big, Small}, TRegion({14, 0, 20, 8})}, {5, 10, 19, 23}},
};

struct Composed : ::testing::TestWithParam<SceneCase> {};

} // namespace

// Every pixel of the damage, less the cover, goes to exactly the layer the model sees there,
// or to the background; nothing outside the damage or under the cover is painted.
TEST_P(Composed, EachPixelGoesToTheTopmostLayerThatPaintsIt) {
    const SceneCase &c = GetParam();
    const vcl::Composition composition = vcl::Compose(c.scene.layers, c.scene.cover, c.damage);
    std::array<int, Side * Side> owner;
    owner.fill(-3); // painted by nobody
    auto claim = [&](const TRegion &part, int who) {
        const Pixels p = Of(part);
        for (std::size_t i = 0; i < p.on.size(); ++i)
            if (p.on[i]) {
                EXPECT_EQ(owner[i], -3) << "painted twice at " << i % Side << ", " << i / Side;
                owner[i] = who;
            }
    };
    for (const auto &[index, part] : composition.pictures)
        claim(part, static_cast<int>(index));
    claim(composition.background, -1);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const int expected = c.damage.Contains({x, y}) ? TopAt(c.scene, x, y) : -3;
            ASSERT_EQ(owner[static_cast<std::size_t>(y * Side + x)], expected == -2 ? -3 : expected)
                << "at " << x << ", " << y;
        }
}

// What showing or hiding a layer exposes is exactly the pixels where the screen changes.
TEST_P(Composed, ShowingOrHidingALayerExposesWhatChanges) {
    const SceneCase &c = GetParam();
    for (std::size_t i = 0; i < c.scene.layers.size(); ++i) {
        SCOPED_TRACE("layer " + std::to_string(i));
        Scene before = c.scene, after = c.scene;
        after.layers[i].visible = !before.layers[i].visible;
        Pixels changed;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                changed.at(x, y) = TopAt(before, x, y) != TopAt(after, x, y);
        // The same for the layer just shown as for the one just hidden.
        EXPECT_TRUE(Of(vcl::Exposed(after.layers, i,
                                    vcl::Uncovered(after.layers[i], after.cover))) == changed);
        EXPECT_TRUE(Of(vcl::Exposed(before.layers, i,
                                    vcl::Uncovered(before.layers[i], before.cover))) == changed);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Composed, ::testing::ValuesIn(Scenes),
                         [](const auto &info) { return std::string(info.param.name); });

// Design rectangles on other screens: edges rounded, so that neighbours stay neighbours.
TEST(Scaled, RoundsEachEdge) {
    struct Case {
        TRect design;
        double scale;
        TRect device;
    };
    const Case cases[] = {
        {{16, 48, 257, 369}, 1.0, {16, 48, 257, 369}},
        {{16, 48, 257, 369}, 2.0, {32, 96, 514, 738}},
        {{16, 48, 257, 369}, 1.5, {24, 72, 386, 554}},
        {{3, 5, 7, 9}, 1.25, {4, 6, 9, 11}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vcl::Scaled(c.design, c.scale), c.device) << c.scale;
}
