// cardgen OUTDIR [CONTACT_SHEET.png]
//
// Draws the 32 card faces of the stack and writes them as JPEG files into
// OUTDIR, the same faces at 1.5, 2 and 3 times that size into OUTDIR/1.5x,
// OUTDIR/2x and OUTDIR/3x (for screens of those pixel ratios), optionally
// followed by a contact sheet made from the files at their own size.

#include "contactsheet.h"
#include "deck.h"
#include "face.h"
#include "jpegio.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// One quality for the whole set, chosen with the finish's grain so the files
// stay small but the faces still read crisply.
constexpr int kQuality = 92;

// The larger sets and their folders; the cards at their own size go in OUTDIR itself.
struct Set {
    double scale;
    const char *folder;
};
constexpr Set kLarger[] = {{1.5, "1.5x"}, {2, "2x"}, {3, "3x"}};

} // namespace

int main(int argc, char *argv[]) {
    // Fonts are only needed for the contact sheet labels; the faces
    // themselves are drawn from paths.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: cardgen OUTDIR [CONTACT_SHEET.png]\n");
        return 2;
    }
    const QDir outDir(args.at(1));
    if (!QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "cardgen: cannot create %s\n", qPrintable(outDir.path()));
        return 1;
    }

    std::vector<QImage> written;
    QStringList labels;
    int position = 0;
    for (const cardgen::Card &card : cardgen::stack()) {
        ++position;
        const QString path = outDir.filePath(cardgen::fileName(position, card));
        const QImage face = cardgen::renderFace(card, static_cast<unsigned>(position));
        if (!cardgen::encodeJpeg(face, path, kQuality)) {
            std::fprintf(stderr, "cardgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
        // The sheet shows what was actually written, compression included.
        written.push_back(cardgen::decodeJpeg(path));
        labels << cardgen::label(position, card);
        for (const Set &set : kLarger) {
            const QDir dir(outDir.filePath(QString::fromLatin1(set.folder)));
            const QString larger = dir.filePath(cardgen::fileName(position, card));
            if (!QDir().mkpath(dir.path()) ||
                !cardgen::encodeJpeg(
                    cardgen::renderFace(card, static_cast<unsigned>(position), set.scale), larger,
                    kQuality)) {
                std::fprintf(stderr, "cardgen: cannot write %s\n", qPrintable(larger));
                return 1;
            }
        }
    }

    if (args.size() == 3) {
        const QString sheetPath = args.at(2);
        QDir().mkpath(QFileInfo(sheetPath).path());
        if (!cardgen::contactSheet(written, labels).save(sheetPath, "PNG", 0)) {
            std::fprintf(stderr, "cardgen: cannot write %s\n", qPrintable(sheetPath));
            return 1;
        }
    }
    return 0;
}
