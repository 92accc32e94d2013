#include "CardPictures.h"
#include "Jpeg.h"
#include "PictureSizes.h"
#include "WindowFixture.h"

#include <QMessageBox>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <set>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

QByteArray Bytes(std::span<const unsigned char> s) {
    return QByteArray(reinterpret_cast<const char *>(s.data()), static_cast<qsizetype>(s.size()));
}
QByteArray CardJpeg(int k) {
    return Bytes(cards::Pictures[static_cast<std::size_t>(k - 1)]);
}

QSize PictureSize(int k) {
    const cards::PictureSize size = cards::PictureSizes[static_cast<std::size_t>(k - 1)];
    return {size.width, size.height};
}

// What the stream's markers say, read without libjpeg.
struct Markers {
    bool jfif = false, baseline = false, progressive = false;
    int precision = 0, components = 0;
    QSize size;
};

Markers ReadMarkers(const QByteArray &jpeg) {
    Markers m;
    auto at = [&](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    qsizetype i = 2; // after SOI
    while (i + 4 <= jpeg.size() && at(i) == 0xFF) {
        const unsigned char marker = at(i + 1);
        const qsizetype length = at(i + 2) << 8 | at(i + 3);
        if (marker == 0xE0 && jpeg.mid(i + 4, 5) == QByteArray("JFIF\0", 5))
            m.jfif = true;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            m.baseline = marker == 0xC0;
            m.progressive = marker == 0xC2;
            m.precision = at(i + 4);
            m.size = QSize(at(i + 7) << 8 | at(i + 8), at(i + 5) << 8 | at(i + 6));
            m.components = at(i + 9);
        }
        if (marker == 0xDA)
            break;
        i += 2 + length;
    }
    return m;
}

// A small picture encoded by libjpeg, as a bad or unusual stream's starting point.
QByteArray Encode(int components, J_COLOR_SPACE space, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 24;
    c.image_height = 16;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(24 * static_cast<std::size_t>(components), 0x80);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

// libjpeg-turbo's own command-line decoder, with the float IDCT, as an outside oracle.
QImage DecodeWithDjpeg(const QByteArray &jpeg) {
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(jpeg);
    file.flush();
    QProcess djpeg;
    djpeg.start(DJPEG, {"-dct", "float", "-ppm", file.fileName()});
    if (!djpeg.waitForFinished() || djpeg.exitCode() != 0)
        return {};
    QImage image;
    image.loadFromData(djpeg.readAllStandardOutput(), "PPM");
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(BuiltInPictures, AreBaselineJfifOfTheLayoutsSizes) {
    std::set<QByteArray> distinct;
    qsizetype total = 0;
    for (int k = 1; k <= 32; ++k) {
        SCOPED_TRACE("position " + std::to_string(k));
        const QByteArray jpeg = CardJpeg(k);
        const Markers m = ReadMarkers(jpeg);
        EXPECT_TRUE(m.jfif);
        EXPECT_TRUE(m.baseline);
        EXPECT_FALSE(m.progressive);
        EXPECT_EQ(m.precision, 8);
        EXPECT_EQ(m.components, 3);
        EXPECT_EQ(m.size, PictureSize(k));
        EXPECT_GE(jpeg.size(), 5 * 1024);
        EXPECT_LE(jpeg.size(), 36 * 1024);
        distinct.insert(jpeg);
        total += jpeg.size();
    }
    EXPECT_EQ(distinct.size(), 32u);
    EXPECT_GE(total, 560 * 1024);
    EXPECT_LE(total, 740 * 1024);
}

// Full scale, 24-bit colour, float IDCT: pixel for pixel what djpeg -dct float gives.
TEST(BuiltInPictures, DecodeEqualsTheReferenceDecoder) {
    for (int k = 1; k <= 32; ++k) {
        SCOPED_TRACE("position " + std::to_string(k));
        const auto decoded = TJPEGImage::Decode(CardJpeg(k));
        ASSERT_TRUE(std::holds_alternative<QImage>(decoded));
        const QImage &ours = std::get<QImage>(decoded);
        const QImage reference = DecodeWithDjpeg(CardJpeg(k));
        ASSERT_FALSE(reference.isNull()) << "djpeg failed";
        EXPECT_EQ(ours.format(), QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), reference.size());
        EXPECT_TRUE(ours == reference);
    }
}

// A bad stream either decodes or yields libjpeg's message code, and never ends the process.
TEST(PictureDecoding, BadStreamsDecodeOrReportTheirCode) {
    const QByteArray card = CardJpeg(1);
    const qsizetype scanStart = card.indexOf("\xFF\xDA");
    ASSERT_GT(scanStart, 0);
    struct Case {
        const char *name;
        QByteArray stream;
        int code; // 0: decodes
    };
    const Case cases[] = {
        {"empty", QByteArray(), JERR_INPUT_EMPTY},
        {"not a JPEG", QByteArray("GIF89a, not a picture at all"), JERR_NO_SOI},
        {"cut before the scan", card.left(scanStart), JERR_SOF_NO_SOS},
        {"only the start marker", card.left(2), JERR_NO_IMAGE},
        {"cut inside the scan", card.left(card.size() / 2), 0},
        {"CMYK", Encode(4, JCS_CMYK, false), JERR_CONVERSION_NOTIMPL},
        {"grayscale", Encode(1, JCS_GRAYSCALE, false), 0},
        {"progressive", Encode(3, JCS_RGB, true), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = TJPEGImage::Decode(c.stream);
        if (c.code == 0) {
            ASSERT_TRUE(std::holds_alternative<QImage>(result)) << std::get<int>(result);
            EXPECT_FALSE(std::get<QImage>(result).isNull());
        } else {
            ASSERT_TRUE(std::holds_alternative<int>(result));
            EXPECT_EQ(std::get<int>(result), c.code);
        }
    }
}

using Pictures = Window;

// Each picture is decoded the first time it is painted and never again; a picture never
// shown is never decoded.
TEST_F(Pictures, EachPictureIsDecodedOnceAndOnlyWhenShown) {
    auto decodes = [this](int k) {
        return static_cast<TJPEGImage *>(Picture(k)->Picture())->DecodeCount();
    };
    ShowWindow();
    Paint();
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(decodes(k), 0) << "position " << k;

    for (int n = 1; n <= 5; ++n) {
        form->Button1Click();
        Paint();
    }
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(decodes(k), k <= 5 ? 1 : 0) << "position " << k;

    for (int n = 0; n < 3 * 33; ++n) {
        form->Button1Click();
        Paint();
        if (n % 7 == 0) { // repeated showings of the same card
            form->Button2Click();
            Paint();
        }
    }
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(decodes(k), 1) << "position " << k;
}

// Drawn from the area's top-left at natural size and cut at the area's edges: position 11
// loses its lowest 19 rows, position 2 its rightmost 8 columns, and 1 and 2 sit 8 lower.
TEST_F(Pictures, PicturesAreDrawnAtNaturalSizeAndClippedToTheirArea) {
    ShowWindow();
    const QRgb background = form->ClientArea()->palette().color(QPalette::Window).rgb();
    struct Case {
        int position;
        QPoint origin;
        QSize shown; // the part of the picture inside the area
    };
    const Case cases[] = {
        {11, {16, 48}, {215, 297}},
        {2, {16, 56}, {217, 312}},
        {1, {16, 56}, {225, 316}},
        {3, {16, 48}, {223, 306}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        form->FormCreate();
        Picture(c.position)->show();
        QApplication::processEvents();
        const QImage screen = Screen();
        const QImage &bitmap = static_cast<TJPEGImage *>(Picture(c.position)->Picture())->Bitmap();
        ASSERT_FALSE(bitmap.isNull());
        // Compare where no button or label lies over the card.
        int mismatches = 0;
        for (int y = 0; y < c.shown.height(); ++y)
            for (int x = 0; x < c.shown.width(); ++x) {
                const QPoint at = c.origin + QPoint(x, y);
                if (at.x() >= 240 || at.y() >= 360)
                    continue;
                mismatches += screen.pixel(at.x(), at.y()) != bitmap.pixel(x, y);
            }
        EXPECT_EQ(mismatches, 0);
        // Just past the cut edges, or past the picture, the background shows (below the
        // buttons, which end at row 169).
        EXPECT_EQ(screen.pixel(c.origin.x() + c.shown.width(), c.origin.y() + 200), background);
        if (c.origin.y() + c.shown.height() < 360) {
            EXPECT_EQ(screen.pixel(100, c.origin.y() + c.shown.height()), background);
        }
        EXPECT_EQ(screen.pixel(100, c.origin.y() - 1), background);
    }
}

// With two cards visible, the higher position lies on top and the lower one shows only
// where the higher one leaves a strip uncovered.
TEST_F(Pictures, WithTwoCardsTheHigherLiesOnTopAndTheLowerShowsInTheStrips) {
    ShowWindow();
    form->Image1->show(); // 225 x 316 at (16, 56)
    form->Image5->show(); // 225 x 309 at (16, 48): ends at row 357
    QApplication::processEvents();
    const QImage screen = Screen();
    const QImage &one = static_cast<TJPEGImage *>(form->Image1->Picture())->Bitmap();
    const QImage &five = static_cast<TJPEGImage *>(form->Image5->Picture())->Bitmap();
    EXPECT_EQ(screen.pixel(16 + 100, 48 + 100), five.pixel(100, 100));
    EXPECT_EQ(screen.pixel(16, 48), five.pixel(0, 0));
    for (int y = 357; y < 360; ++y) // the strip between card 5's bottom and the credit line
        EXPECT_EQ(screen.pixel(16 + 50, y), one.pixel(50, y - 56)) << "row " << y;
    EXPECT_EQ(screen.pixel(16 + 200, 365), one.pixel(200, 365 - 56)) << "right of the credit line";
}

// A picture that cannot be decoded reports "JPEG error #N." once, then paints nothing;
// the event loop and the other pictures go on.
TEST_F(Pictures, ABrokenPictureReportsOnceAndTheOthersKeepWorking) {
    std::vector<QString> reports;
    Application->OnException = [&](const QString &m) { reports.push_back(m); };
    form->Image7->SetPicture(std::make_unique<TJPEGImage>(QByteArray("not a picture")));
    ShowWindow();
    form->Image7->show();
    for (int i = 0; i < 5; ++i) {
        Paint();
        QApplication::processEvents(); // where the report is delivered
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], QString("JPEG error #%1.").arg(JERR_NO_SOI));
    const QRgb background = form->ClientArea()->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(Screen().pixel(100, 100), background);

    form->Image8->show();
    Paint();
    QApplication::processEvents();
    EXPECT_TRUE(static_cast<TJPEGImage *>(form->Image8->Picture())->Decoded());
    EXPECT_EQ(reports.size(), 1u);
    Application->OnException = nullptr;
}

// Without a handler the report is an error message box titled with the application title.
TEST(ErrorReport, IsAMessageBoxTitledWithTheApplicationTitle) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        }
    });
    Application->ShowException("JPEG error #53");
    EXPECT_EQ(title, Application->Title());
    EXPECT_EQ(text, "JPEG error #53.");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// A label over a card hides it while shown and lets it show once hidden. (With the design
// font the value line's last row lies over the cards' first; moved here to be sure.)
TEST_F(Pictures, CardShowsWhereALabelWasOnceTheLabelIsHidden) {
    form->StaticText2->move(8, 40);
    ShowWindow();
    for (int n = 0; n < 3; ++n)
        form->Button1Click(); // card 3, at (16, 48)
    Paint();
    const QImage &card = static_cast<TJPEGImage *>(form->Image3->Picture())->Bitmap();
    const QPoint underLine(50, 50);
    const QRgb cardThere = card.pixel(underLine - QPoint(16, 48));
    const QRgb labelThere = form->StaticText2->palette().color(QPalette::Window).rgb();
    ASSERT_NE(cardThere, labelThere);
    EXPECT_EQ(Screen().pixel(underLine), cardThere);
    form->Button2Click();
    EXPECT_EQ(Screen().pixel(underLine), labelThere);
    form->Button2Click();
    EXPECT_EQ(Screen().pixel(underLine), cardThere);
}
