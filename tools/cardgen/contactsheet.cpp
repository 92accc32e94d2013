/*
 * Lays card pictures out in rows of eight on a dark sheet, each with its caption below. A first
 * pass finds the largest width and height, which set one cell size for the whole grid. The sheet's
 * size and the place of each picture and label then follow from the cell number alone.
 */
#include "contactsheet.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace cardgen {

namespace {

constexpr int kColumns = 8;
constexpr int kGap = 14;
constexpr int kLabelHeight = 24;

} // namespace

QImage contactSheet(const std::vector<QImage> &cards, const QStringList &labels) {
    int cellWidth = 0;
    int cellHeight = 0;
    for (const QImage &card : cards) {
        cellWidth = std::max(cellWidth, card.width());
        cellHeight = std::max(cellHeight, card.height());
    }
    const int count = static_cast<int>(cards.size());
    // Rounds up so that a part-filled last row still gets its space: 52 cards give (52 + 7) / 8 =
    // 7 rows, the last holding four. With no cards the sheet is only margins.
    const int rows = (count + kColumns - 1) / kColumns;
    const int pitchX = cellWidth + kGap;
    const int pitchY = cellHeight + kLabelHeight + kGap;

    QImage sheet(kGap + kColumns * pitchX, kGap + rows * pitchY, QImage::Format_RGB32);
    sheet.fill(QColor(54, 52, 50));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(236, 232, 224));
    for (int i = 0; i < count; ++i) {
        const int left = kGap + (i % kColumns) * pitchX;
        const int top = kGap + (i / kColumns) * pitchY;
        // Cards are shown at their real size, aligned on the bottom of the
        // cell so the labels line up.
        const QImage &card = cards[static_cast<std::size_t>(i)];
        const int x = left + (cellWidth - card.width()) / 2;
        const int y = top + cellHeight - card.height();
        painter.drawImage(x, y, card);
        // A list shorter than the cards is fine, as value() gives an empty string past its end.
        painter.drawText(QRect(left, top + cellHeight + 2, cellWidth, kLabelHeight - 2),
                         Qt::AlignHCenter | Qt::AlignTop, labels.value(i));
    }
    return sheet;
}

} // namespace cardgen
