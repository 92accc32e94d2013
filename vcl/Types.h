// Plain value types of the platform layer: points, sizes, rectangles, colours and decoded
// bitmaps, the same for every backend.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

struct TPoint {
    int x = 0, y = 0;
    friend constexpr bool operator==(TPoint, TPoint) = default;
};

struct TSize {
    int width = 0, height = 0;
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(TSize, TSize) = default;
};

// Left and top inside, right and bottom just outside.
struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    static constexpr TRect At(TPoint p, TSize s) {
        return {p.x, p.y, p.x + s.width, p.y + s.height};
    }
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool Empty() const { return right <= left || bottom <= top; }
    constexpr TPoint TopLeft() const { return {left, top}; }
    constexpr bool Contains(TPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    friend constexpr TRect operator&(TRect a, TRect b) {
        return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    friend constexpr TRect operator|(TRect a, TRect b) {
        if (a.Empty())
            return b;
        if (b.Empty())
            return a;
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }
    friend constexpr bool operator==(TRect, TRect) = default;
};

// A colour by its red, green and blue; clDefault stands for the system's window-text
// colour.
struct TColor {
    int red = -1, green = 0, blue = 0;
    constexpr bool IsDefault() const { return red < 0; }
    friend constexpr bool operator==(TColor, TColor) = default;
};
inline constexpr TColor clDefault{};
inline constexpr TColor clNavy{0x00, 0x00, 0x80};

// An allocator that leaves new elements uninitialised, where every one is written next:
// zeroing a card's 270 kB first would cost a tenth of decoding it.
template <class T> struct Uninitialised : std::allocator<T> {
    template <class U> struct rebind { using other = Uninitialised<U>; };
    Uninitialised() = default;
    template <class U> Uninitialised(const Uninitialised<U> &) noexcept {}
    template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <class U, class... Args> void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

// A decoded picture: rows top to bottom, each pixel one 32-bit word 0xAARRGGBB, alpha
// 0xFF for the pictures (which are opaque) and straight, not premultiplied, for the icon.
// Each backend's Canvas says how its system takes these words.
struct TBitmap {
    int width = 0, height = 0;
    std::vector<std::uint32_t, Uninitialised<std::uint32_t>> pixels;

    bool Empty() const { return pixels.empty(); }
    TSize Size() const { return {width, height}; }
    std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};
