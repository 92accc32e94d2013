// Arbitrary bytes through the picture class: header, decode (whole, and a band of rows a
// call, as a window that slices long work has it made), and the bitmap that the window
// draws, drawn as its Qt backend draws it. Checks that they agree with each other, not
// only that nothing crashes.
#include "Jpeg.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace {

// Larger pictures only measure the allocator; each built-in card has under 80,000.
constexpr std::int64_t MaxPixels = 4'000'000;

// libjpeg is not instrumented, so coverage sees almost nothing of what it does with a
// stream. These counters hand libFuzzer the outcome instead: the message code that ended
// the header read and the decode (0 for none), and the size class of the picture, so
// that inputs failing at a new point inside libjpeg, where our recovery has to clean
// up, are kept and mutated further.
struct Outcome {
    std::uint8_t header[256], decode[256], width[32], height[32];
};
[[gnu::used, gnu::section("__libfuzzer_extra_counters")]] Outcome outcome;

void Count(std::uint8_t (&counters)[256], int code) {
    counters[static_cast<unsigned>(code) & 255u] = 1;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// The bitmap wrapped, not copied, as the Qt backend draws it.
QImage Wrap(const TBitmap &bitmap) {
    return QImage(reinterpret_cast<const uchar *>(bitmap.pixels.data()), bitmap.width,
                  bitmap.height, bitmap.width * 4, QImage::Format_RGB32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> stream(data, size);
    const auto header = TJPEGImage::ReadSize(stream);
    const TSize *dims = std::get_if<TSize>(&header);
    Count(outcome.header, dims ? 0 : std::get<int>(header));
    if (dims) {
        outcome.width[std::bit_width(static_cast<unsigned>(dims->width)) & 31] = 1;
        outcome.height[std::bit_width(static_cast<unsigned>(dims->height)) & 31] = 1;
    }
    if (!dims || std::int64_t{dims->width} * dims->height > MaxPixels)
        return 0;

    const auto decoded = TJPEGImage::Decode(stream);
    Count(outcome.decode, std::holds_alternative<int>(decoded) ? std::get<int>(decoded) : 0);
    TJPEGImage picture(stream);
    Check(picture.Size() == *dims);

    // What the window does when the picture first has to paint, with a budget spent at
    // once: a band of rows a call, the stream's state kept from one call to the next.
    std::optional<std::string> message;
    const TBitmap *drawn = nullptr;
    for (int calls = 0;; ++calls) {
        drawn = picture.Bitmap(message, std::chrono::steady_clock::time_point::min());
        if (!picture.Making())
            break;
        Check(!drawn && !message && calls <= dims->height);
    }
    Check(picture.DecodeCount() == 1);

    if (const int *code = std::get_if<int>(&decoded)) {
        // A failed decode is reported once, with the same code, and never retried.
        Check(!drawn);
        Check(message == "JPEG error #" + std::to_string(*code));
        Check(!picture.Decoded());
        std::optional<std::string> again;
        Check(!picture.Bitmap(again, std::nullopt));
        Check(!again);
        Check(picture.DecodeCount() == 1);
        return 0;
    }
    const TBitmap &bitmap = std::get<TBitmap>(decoded);
    Check(!message);
    Check(drawn != nullptr);
    Check(bitmap.Size() == *dims);
    Check(bitmap.pixels.size() ==
          static_cast<std::size_t>(dims->width) * static_cast<std::size_t>(dims->height));
    // 0xFFRRGGBB: an unset top byte would read as transparency.
    Check(std::all_of(bitmap.pixels.begin(), bitmap.pixels.end(),
                      [](std::uint32_t p) { return p >> 24 == 0xFF; }));
    // Decoding is deterministic: every pixel comes from the stream, none from the allocator.
    Check(drawn->Size() == *dims);
    Check(drawn->pixels == bitmap.pixels);
    Check(picture.Size() == *dims);
    // Kept: the next paint draws the same bitmap without decoding again.
    std::optional<std::string> again;
    Check(picture.Bitmap(again, std::nullopt) == drawn && !again && picture.DecodeCount() == 1);

    // Drawn unscaled with its top-left corner at the canvas's: the corner pixel arrives.
    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    const QImage image = Wrap(*drawn);
    QPainter(&canvas).drawImage(QPoint(0, 0), image, image.rect());
    const QPoint corner(std::min(dims->width, canvas.width()) - 1,
                        std::min(dims->height, canvas.height()) - 1);
    Check(canvas.pixel(corner) == image.pixel(corner));
    Check(image.pixel(corner) == bitmap.Pixel(corner.x(), corner.y()));
    return 0;
}
