#include "Jpeg.h"

#include "Native.h"

#include <algorithm>
#include <chrono>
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

using Clock = std::chrono::steady_clock;

} // namespace

// libjpeg's state for one stream and the bitmap it fills, kept from one slice to the next.
// Every libjpeg call is made under Run's setjmp; after an error the decoder is not run
// again, and its destructor frees what libjpeg holds.
class TJPEGImage::Decoder {
public:
    enum class Upto { Header, Bitmap };

    explicit Decoder(std::span<const std::uint8_t> encoded) : encoded_(encoded) {
        cinfo_.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = ErrorExit;
        errors_.pub.output_message = OutputMessage;
    }
    ~Decoder() { jpeg_destroy_decompress(&cinfo_); }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Goes on until `upto` is reached, or after a band of rows once `until` has passed:
    // 0, or the message code of the error that ended the decode.
    int Run(Upto upto, Clock::time_point until) {
        if (setjmp(errors_.jump))
            return errors_.pub.msg_code;
        return Advance(upto, until);
    }
    bool Done() const { return stage_ == Stage::Done; }
    TSize HeaderSize() const { return size_; }
    TBitmap Take() { return std::move(bitmap_); }

private:
    enum class Stage { Created, Header, Rows, Done };

    [[gnu::noinline]] int Advance(Upto upto, Clock::time_point until);

    jpeg_decompress_struct cinfo_{}; // zeroed: destroyable even if creating it fails
    ErrorManager errors_{};
    std::span<const std::uint8_t> encoded_;
    Stage stage_ = Stage::Created;
    TSize size_;
    TBitmap bitmap_;
};

// The decode itself, called from the frame that calls setjmp (Run). Where setjmp is
// emulated (WebAssembly), every call made from that frame goes out to JavaScript and back;
// the calls made from here do not. Nothing with a destructor lives in this frame, which an
// error leaves by longjmp. Returns 0, or JERR_OUT_OF_MEMORY.
int TJPEGImage::Decoder::Advance(Upto upto, Clock::time_point until) {
    if (stage_ == Stage::Created) {
        jpeg_create_decompress(&cinfo_);
        jpeg_mem_src(&cinfo_, encoded_.data(), static_cast<unsigned long>(encoded_.size()));
        jpeg_read_header(&cinfo_, TRUE);
        size_ = {static_cast<int>(cinfo_.image_width), static_cast<int>(cinfo_.image_height)};
        stage_ = Stage::Header;
    }
    if (upto == Upto::Header)
        return 0;
    if (stage_ == Stage::Header) {
        cinfo_.out_color_space = bitmapLayout;
        cinfo_.dct_method = JDCT_FLOAT;
        cinfo_.scale_num = cinfo_.scale_denom = 1;
        jpeg_calc_output_dimensions(&cinfo_);
        bitmap_.width = static_cast<int>(cinfo_.output_width);
        bitmap_.height = static_cast<int>(cinfo_.output_height);
        if (!Allocate(bitmap_))
            return JERR_OUT_OF_MEMORY;
        jpeg_start_decompress(&cinfo_);
        stage_ = Stage::Rows;
    }
    auto *const bits = reinterpret_cast<JSAMPLE *>(bitmap_.pixels.data());
    const std::size_t stride = static_cast<std::size_t>(bitmap_.width) * 4;
    const bool sliced = until != Clock::time_point::max();
    // Up to 16 rows a call: two rows of blocks at the most subsampled.
    while (cinfo_.output_scanline < cinfo_.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION count =
            std::min<JDIMENSION>(16, cinfo_.output_height - cinfo_.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + stride * (cinfo_.output_scanline + i);
        jpeg_read_scanlines(&cinfo_, rows, count);
        if (sliced && Clock::now() >= until)
            break;
    }
    if (cinfo_.output_scanline == cinfo_.output_height && stage_ == Stage::Rows) {
        jpeg_finish_decompress(&cinfo_);
        stage_ = Stage::Done;
    }
    return 0;
}

TJPEGImage::Drawing::Drawing(std::span<const std::uint8_t> own) : encoded(own), arrived(true) {}
TJPEGImage::Drawing::Drawing(double systemSet) : set(systemSet) {}

TJPEGImage::TJPEGImage(std::span<const std::uint8_t> builtIn, std::string name)
    : name_(std::move(name)) {
    drawings_.emplace_back(builtIn);
}

TJPEGImage::TJPEGImage(std::vector<std::uint8_t> encoded) : owned_(std::move(encoded)) {
    drawings_.emplace_back(std::span<const std::uint8_t>(owned_));
}

TJPEGImage::~TJPEGImage() = default;

std::variant<TBitmap, int> TJPEGImage::Decode(std::span<const std::uint8_t> encoded) {
    Decoder decoder(encoded);
    if (const int code = decoder.Run(Decoder::Upto::Bitmap, Clock::time_point::max()))
        return code;
    return decoder.Take();
}

std::variant<TSize, int> TJPEGImage::ReadSize(std::span<const std::uint8_t> encoded) {
    Decoder decoder(encoded);
    if (const int code = decoder.Run(Decoder::Upto::Header, Clock::time_point::max()))
        return code;
    return decoder.HeaderSize();
}

void TJPEGImage::Follow(vcl::NativeForm &window, double scale) {
    const double set = name_.empty() ? 0 : vcl::PictureSetFor(scale, window.PictureSets());
    window_ = &window;
    for (current_ = 0; current_ < drawings_.size(); ++current_)
        if (drawings_[current_].set == set)
            return;
    drawings_.emplace_back(set);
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

const TBitmap *TJPEGImage::Bitmap(std::optional<std::string> &error, Deadline until) {
    Drawing &drawing = Fetched();
    if (drawing.broken || !drawing.arrived)
        return nullptr;
    if (drawing.bitmap.Empty()) {
        if (!drawing.decoder) {
            ++drawing.decodeCount;
            drawing.decoder = std::make_unique<Decoder>(drawing.encoded);
        }
        const int code =
            drawing.decoder->Run(Decoder::Upto::Bitmap, until.value_or(Clock::time_point::max()));
        if (code) {
            drawing.decoder.reset();
            drawing.broken = true; // reported once, then the picture paints nothing
            error = "JPEG error #" + std::to_string(code);
            return nullptr;
        }
        if (!drawing.decoder->Done())
            return nullptr;
        drawing.bitmap = drawing.decoder->Take();
        drawing.decoder.reset();
    }
    return &drawing.bitmap;
}
