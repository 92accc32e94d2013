// Arbitrary bytes through the picture class: header, decode, and a draw as a TImage
// would do it. Checks that the three agree with each other, not only that nothing
// crashes.
#include "Jpeg.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <variant>

namespace {

// Larger pictures only measure the allocator; each built-in card has under 80,000.
constexpr qint64 MaxPixels = 4'000'000;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray stream =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto header = TJPEGImage::ReadSize(stream);
    const QSize *dims = std::get_if<QSize>(&header);
    Count(outcome.header, dims ? 0 : std::get<int>(header));
    if (dims) {
        outcome.width[std::bit_width(static_cast<unsigned>(dims->width())) & 31] = 1;
        outcome.height[std::bit_width(static_cast<unsigned>(dims->height())) & 31] = 1;
    }
    if (!dims || qint64(dims->width()) * dims->height() > MaxPixels)
        return 0;

    const auto decoded = TJPEGImage::Decode(stream);
    Count(outcome.decode, std::holds_alternative<int>(decoded) ? std::get<int>(decoded) : 0);
    TJPEGImage picture(stream);
    Check(picture.Size() == *dims);

    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    std::optional<QString> message;
    {
        QPainter painter(&canvas);
        message = picture.Draw(painter, 1.0);
    }
    Check(picture.DecodeCount() == 1);

    if (const int *code = std::get_if<int>(&decoded)) {
        // A failed decode is reported once, with the same code, and never retried.
        Check(message == QStringLiteral("JPEG error #%1").arg(*code));
        Check(!picture.Decoded());
        QPainter painter(&canvas);
        Check(!picture.Draw(painter, 1.0));
        Check(picture.DecodeCount() == 1);
        return 0;
    }
    const QImage &bitmap = std::get<QImage>(decoded);
    Check(!message);
    Check(bitmap.format() == QImage::Format_RGB32);
    Check(bitmap.size() == *dims);
    // Qt's RGB32 is 0xffRRGGBB: an unset top byte would read as transparency.
    for (int y = 0; y < bitmap.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
        Check(std::all_of(line, line + bitmap.width(), [](QRgb p) { return qAlpha(p) == 255; }));
    }
    // Decoding is deterministic: every pixel comes from the stream, none from the allocator.
    Check(picture.Bitmap() == bitmap);
    Check(picture.Size() == *dims);
    // The draw put the picture's top-left corner, unscaled, at the canvas's.
    const QPoint corner(std::min(dims->width(), canvas.width()) - 1,
                        std::min(dims->height(), canvas.height()) - 1);
    Check(canvas.pixel(corner) == bitmap.pixel(corner));
    return 0;
}
