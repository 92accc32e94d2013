#include "Jpeg.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

// The decoder writes Qt's 32-bit layout straight from libjpeg-turbo's extended colour
// spaces; plain libjpeg has none.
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

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE qtRgb32 = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE qtRgb32 = JCS_EXT_XRGB;
#endif

// Runs libjpeg on the stream. Nothing with a destructor may live in this frame, since an
// error longjmps back into it. With out == nullptr only the header is read. Returns 0,
// or the message code of the error.
int RunDecoder(const QByteArray &encoded, QImage *out, QSize *headerSize) {
    jpeg_decompress_struct cinfo{}; // zeroed: destroyable even if creating it fails
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.output_message = OutputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return errors.pub.msg_code;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(encoded.constData()),
                 static_cast<unsigned long>(encoded.size()));
    jpeg_read_header(&cinfo, TRUE);
    *headerSize = QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    if (out) {
        cinfo.out_color_space = qtRgb32;
        cinfo.dct_method = JDCT_FLOAT;
        cinfo.scale_num = cinfo.scale_denom = 1;
        jpeg_start_decompress(&cinfo);
        *out = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                      QImage::Format_RGB32);
        if (out->isNull()) { // no memory for the bitmap
            jpeg_destroy_decompress(&cinfo);
            return JERR_OUT_OF_MEMORY;
        }
        unsigned char *const bits = out->bits();
        const qsizetype stride = out->bytesPerLine();
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = bits + stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

} // namespace

TJPEGImage::TJPEGImage(QByteArray encoded) : encoded_(std::move(encoded)) {}

std::variant<QImage, int> TJPEGImage::Decode(const QByteArray &encoded) {
    QImage bitmap;
    QSize size;
    if (const int code = RunDecoder(encoded, &bitmap, &size))
        return code;
    return bitmap;
}

std::variant<QSize, int> TJPEGImage::ReadSize(const QByteArray &encoded) {
    QSize size;
    if (const int code = RunDecoder(encoded, nullptr, &size))
        return code;
    return size;
}

QSize TJPEGImage::Size() const {
    if (Decoded())
        return bitmap_.size();
    if (!size_.isValid()) {
        const auto size = ReadSize(encoded_);
        if (std::holds_alternative<QSize>(size))
            size_ = std::get<QSize>(size);
    }
    return size_;
}

std::optional<QString> TJPEGImage::Draw(QPainter &painter, qreal devicePixelRatio) {
    if (broken_)
        return std::nullopt;
    if (!Decoded()) {
        ++decodeCount_;
        auto result = Decode(encoded_);
        if (const int *code = std::get_if<int>(&result)) {
            broken_ = true; // reported once, then the picture paints nothing
            return QStringLiteral("JPEG error #%1").arg(*code);
        }
        bitmap_ = std::move(std::get<QImage>(result));
    }
    // One image pixel to one device pixel, whatever the screen's scale.
    bitmap_.setDevicePixelRatio(devicePixelRatio);
    painter.drawImage(QPointF(0, 0), bitmap_);
    return std::nullopt;
}
