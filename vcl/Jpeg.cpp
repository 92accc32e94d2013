#include "Jpeg.h"

#include "Native.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <new>

#include <jerror.h>
#include <jpeglib.h>

// The decoder writes the bitmap's 32-bit layout straight from libjpeg-turbo's extended
// colour spaces; plain libjpeg has none.
#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo is needed: this libjpeg has no extended colour spaces (JCS_EXT_BGRX)"
#endif

namespace {

// libjpeg's default error handler ends the process. This one jumps back to the frame
// that started the decode, which then reports the message code.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Warnings (a truncated stream is only one) print nothing: the program has no log.
void OutputMessage(j_common_ptr) {}

// 0xFFRRGGBB in a 32-bit word; libjpeg-turbo sets the pad byte to 0xFF.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr J_COLOR_SPACE bitmapLayout = JCS_EXT_XRGB;
#else
constexpr J_COLOR_SPACE bitmapLayout = JCS_EXT_BGRX;
#endif

// The bitmap's storage for its size, or false when there is no memory for it: resize()
// throws then, which must not unwind through libjpeg's frames.
bool Allocate(TBitmap &bitmap) noexcept {
    try {
        bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) *
                             static_cast<std::size_t>(bitmap.height));
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// The decode itself, called once from the frame that calls setjmp. Where setjmp is
// emulated (WebAssembly), every call made from that frame goes out to JavaScript and back;
// the calls made from here do not. Nothing with a destructor lives in this frame, which
// an error leaves by longjmp. Returns 0, or JERR_OUT_OF_MEMORY.
[[gnu::noinline]] int Decompress(jpeg_decompress_struct &cinfo,
                                 std::span<const std::uint8_t> encoded, TBitmap *out,
                                 TSize *headerSize) {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, encoded.data(), static_cast<unsigned long>(encoded.size()));
    jpeg_read_header(&cinfo, TRUE);
    *headerSize = {static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    if (!out)
        return 0;
    cinfo.out_color_space = bitmapLayout;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.scale_num = cinfo.scale_denom = 1;
    jpeg_calc_output_dimensions(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    if (!Allocate(*out))
        return JERR_OUT_OF_MEMORY;
    jpeg_start_decompress(&cinfo);
    auto *const bits = reinterpret_cast<JSAMPLE *>(out->pixels.data());
    const std::size_t stride = static_cast<std::size_t>(out->width) * 4;
    // Up to 16 rows a call: two rows of blocks at the most subsampled.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION count =
            std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + stride * (cinfo.output_scanline + i);
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    return 0;
}

// Runs libjpeg on the stream; an error longjmps back here. With out == nullptr only the
// header is read. Returns 0, or the message code of the error.
int RunDecoder(std::span<const std::uint8_t> encoded, TBitmap *out, TSize *headerSize) {
    jpeg_decompress_struct cinfo{}; // zeroed: destroyable even if creating it fails
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.output_message = OutputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return errors.pub.msg_code;
    }
    const int code = Decompress(cinfo, encoded, out, headerSize);
    jpeg_destroy_decompress(&cinfo);
    return code;
}

} // namespace

TJPEGImage::TJPEGImage(std::span<const std::uint8_t> builtIn, std::string name)
    : name_(std::move(name)), drawings_{Drawing{0, builtIn, true, {}, {}, false, 0}} {}

TJPEGImage::TJPEGImage(std::vector<std::uint8_t> encoded)
    : owned_(std::move(encoded)), drawings_{Drawing{0, owned_, true, {}, {}, false, 0}} {}

std::variant<TBitmap, int> TJPEGImage::Decode(std::span<const std::uint8_t> encoded) {
    TBitmap bitmap;
    TSize size;
    if (const int code = RunDecoder(encoded, &bitmap, &size))
        return code;
    return bitmap;
}

std::variant<TSize, int> TJPEGImage::ReadSize(std::span<const std::uint8_t> encoded) {
    TSize size;
    if (const int code = RunDecoder(encoded, nullptr, &size))
        return code;
    return size;
}

void TJPEGImage::Follow(vcl::NativeForm &window, double scale) {
    const double set = name_.empty() ? 0 : vcl::PictureSetFor(scale, window.PictureSets());
    window_ = &window;
    for (current_ = 0; current_ < drawings_.size(); ++current_)
        if (drawings_[current_].set == set)
            return;
    drawings_.push_back({set, {}, false, {}, {}, false, 0});
}

TJPEGImage::Drawing &TJPEGImage::Fetched() const {
    Drawing &drawing = Current();
    if (!drawing.arrived && window_) {
        const vcl::PictureStream stream = window_->PictureFile(name_, drawing.set);
        if (stream.state == vcl::PictureStream::State::Arrived) {
            drawing.encoded = stream.bytes;
            drawing.arrived = true;
        }
    }
    return drawing;
}

bool TJPEGImage::Waiting() const {
    return !Fetched().arrived;
}

TSize TJPEGImage::Size() const {
    Drawing &drawing = Fetched();
    if (!drawing.bitmap.Empty())
        return drawing.bitmap.Size();
    if (drawing.arrived && drawing.size.Empty() && !drawing.broken) {
        const auto size = ReadSize(drawing.encoded);
        if (const TSize *read = std::get_if<TSize>(&size))
            drawing.size = *read;
    }
    return drawing.size;
}

const TBitmap *TJPEGImage::Bitmap(std::optional<std::string> &error) {
    Drawing &drawing = Fetched();
    if (drawing.broken || !drawing.arrived)
        return nullptr;
    if (drawing.bitmap.Empty()) {
        ++drawing.decodeCount;
        auto result = Decode(drawing.encoded);
        if (const int *code = std::get_if<int>(&result)) {
            drawing.broken = true; // reported once, then the picture paints nothing
            error = "JPEG error #" + std::to_string(*code);
            return nullptr;
        }
        drawing.bitmap = std::move(std::get<TBitmap>(result));
    }
    return &drawing.bitmap;
}
