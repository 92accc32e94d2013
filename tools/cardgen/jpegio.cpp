/*
 * Moves pixels between a QImage and a JPEG file one row at a time, as 8-bit RGB in both
 * directions. Each function follows the order libjpeg requires: error handler, create, attach the
 * stream, settings, start, rows, finish, destroy. The stream has to stay open through all of it,
 * which the local File object ensures.
 */
#include "jpegio.h"

#include <cstdio>
#include <jpeglib.h>

namespace cardgen {

namespace {

// Closes the stream on every return path. Copying is disabled because two owners would close the
// same handle twice; a failed open leaves the handle null, which callers test first.
struct File {
    std::FILE *handle;
    File(const QString &path, const char *mode)
        : handle(std::fopen(path.toLocal8Bit().constData(), mode)) {}
    ~File() {
        if (handle)
            std::fclose(handle);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;
};

} // namespace

bool encodeJpeg(const QImage &image, const QString &path, int quality) {
    File file(path, "wb");
    if (!file.handle)
        return false;
    // Gives three bytes per pixel in R, G, B order, matching the component count and colour space
    // declared below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.handle);

    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Derives its defaults from in_color_space, so that comes first; it also resets the other
    // parameters, so quality and coding options come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.optimize_coding = TRUE;
    cinfo.arith_code = FALSE;

    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row pointer but only reads it.
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::ferror(file.handle) == 0;
}

QImage decodeJpeg(const QString &path) {
    File file(path, "rb");
    if (!file.handle)
        return {};

    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file.handle);
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header picks a default output colour space, so this override belongs between the
    // header and the start.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);

    QImage image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                 QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Asking for each row's address allows for QImage's padding to four bytes: a row 5 pixels
        // wide uses 15 bytes of 16.
        JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

} // namespace cardgen
