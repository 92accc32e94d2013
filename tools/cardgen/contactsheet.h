#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace cardgen {

// All cards in a grid, each with its label underneath.
QImage contactSheet(const std::vector<QImage> &cards, const QStringList &labels);

} // namespace cardgen
