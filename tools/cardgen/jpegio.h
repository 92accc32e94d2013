#pragma once

#include <QImage>
#include <QString>

namespace cardgen {

// Baseline JFIF, 3 components, default 2x2 chroma subsampling, optimised
// Huffman tables. Returns false if the file cannot be written.
bool encodeJpeg(const QImage &image, const QString &path, int quality);

// A null image if the file cannot be opened. Corrupt data stops the program
// (libjpeg's default error handler), which is fine for this tool.
QImage decodeJpeg(const QString &path);

} // namespace cardgen
