#include "finish.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cardgen {

namespace {

constexpr double kGrain = 4.4;       // fine grain, in 8-bit levels
constexpr double kMottle = 0.012;    // large, soft unevenness of the paper
constexpr double kMottleCell = 14.0; // pixels
constexpr double kCornerRadius = 0.052;
const double kTable[3] = {116, 109, 98};

std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Uniform in [-1, 1], fixed for a given pixel and seed.
double noise(int x, int y, std::uint32_t seed) {
    const std::uint32_t h = mix(static_cast<std::uint32_t>(x) * 0x9e3779b1U ^
                                mix(static_cast<std::uint32_t>(y) + seed * 0x85ebca77U));
    return (h >> 8) * (2.0 / 16777215.0) - 1.0;
}

double smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise: lattice values blended smoothly, for the paper's mottling.
double mottle(double x, double y, std::uint32_t seed) {
    const double gx = x / kMottleCell;
    const double gy = y / kMottleCell;
    const int ix = static_cast<int>(std::floor(gx));
    const int iy = static_cast<int>(std::floor(gy));
    const double fx = smooth(gx - ix);
    const double fy = smooth(gy - iy);
    const double top = std::lerp(noise(ix, iy, seed), noise(ix + 1, iy, seed), fx);
    const double bottom = std::lerp(noise(ix, iy + 1, seed), noise(ix + 1, iy + 1, seed), fx);
    return std::lerp(top, bottom, fy);
}

// Light from a lamp above and to the left, falling off towards the corners.
double lighting(double u, double v) {
    const double gradient = 1.025 - 0.07 * (0.65 * u + 0.35 * v);
    const double du = u - 0.42;
    const double dv = v - 0.4;
    return gradient * (1 - 0.15 * (du * du + dv * dv));
}

// Signed distance from the pixel centre to the card's rounded outline,
// positive inside.
double insideDistance(double px, double py, double w, double h, double r) {
    const double dx = std::min(px, w - px);
    const double dy = std::min(py, h - py);
    if (dx < r && dy < r)
        return r - std::hypot(r - dx, r - dy);
    return std::min(dx, dy);
}

std::uint8_t toByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

void applyFinish(QImage &face, unsigned seed, double scale) {
    face = face.convertToFormat(QImage::Format_RGB888);
    const int w = face.width();
    const int h = face.height();
    const double radius = kCornerRadius * w;
    const std::uint32_t paperSeed = seed * 2 + 1;
    const std::uint32_t tableSeed = seed * 2 + 2;

    for (int y = 0; y < h; ++y) {
        std::uint8_t *row = face.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double light = lighting(px / w, py / h);
            const double inside = insideDistance(px, py, w, h, radius);
            const double coverage = std::clamp(inside + 0.5, 0.0, 1.0);
            // The cut edge of the card catches a little less light.
            const double edge = 1 - 0.07 * std::clamp(2.5 - inside / scale, 0.0, 2.5) / 2.5;
            const double paper =
                light * edge * (1 + kMottle * mottle(px / scale, py / scale, paperSeed));
            const double grain = kGrain * noise(x, y, paperSeed);
            const double tableShade = light * (0.94 + 0.04 * noise(x, y, tableSeed));
            for (int k = 0; k < 3; ++k) {
                const double card = row[3 * x + k] * paper + grain;
                const double table = kTable[k] * tableShade;
                row[3 * x + k] = toByte(coverage * card + (1 - coverage) * table);
            }
        }
    }
}

} // namespace cardgen
