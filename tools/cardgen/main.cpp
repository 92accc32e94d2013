// cardgen OUTDIR [CONTACT_SHEET.png]
//
// Draws the 32 card faces of the stack and writes them as JPEG files into
// OUTDIR, optionally followed by a contact sheet made from those files.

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
