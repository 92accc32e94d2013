#include "CardPictures.h"
#include "Jpeg.h"
#include "PictureSizes.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <random>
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

std::span<const std::uint8_t> View(const QByteArray &bytes) {
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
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
        const auto result = TJPEGImage::Decode(View(c.stream));
        if (c.code == 0) {
            EXPECT_TRUE(std::holds_alternative<TBitmap>(result) &&
                        !std::get<TBitmap>(result).Empty())
                << "message " << (std::holds_alternative<int>(result) ? std::get<int>(result) : 0);
        } else {
            EXPECT_EQ(std::holds_alternative<int>(result) ? std::get<int>(result) : 0, c.code);
        }
    }
}

using Pictures = Window;

// Each picture is decoded the first time it is painted and never again; a picture never
// shown is never decoded.
TEST_F(Pictures, EachPictureIsDecodedOnceAndOnlyWhenShown) {
    auto decodes = [this](int k) { return CardPicture(k)->DecodeCount(); };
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

// Drawn from the area's top-left at natural size and cut at the area's edges: the kept
// part is the picture's own pixels up to its last row and column, past them the
// background shows. Cards 1 and 2 sit 8 lower; 1 and 3 fit their areas.
struct ClipCase {
    int position;
    QPoint origin; // the area's top-left
    QSize kept;    // the part of the picture inside the area
    int columnsLost, rowsLost;
};
void PrintTo(const ClipCase &c, std::ostream *os) {
    *os << "position " << c.position;
}
struct Clipping : Window, ::testing::WithParamInterface<ClipCase> {};

TEST_P(Clipping, DrawsThePictureUpToTheAreasEdgeAndNothingPast) {
    const ClipCase &c = GetParam();
    ShowWindow();
    Image(c.position)->Show();
    QApplication::processEvents();
    const QImage screen = Screen();
    const QRgb background = ClientArea()->palette().color(QPalette::Window).rgb();
    const QImage bitmap = Decoded(c.position);
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.size(), c.kept + QSize(c.columnsLost, c.rowsLost)) << "the picture's size";

    // Compared only where no button or label lies over the card.
    auto covered = [this](QPoint at) {
        for (QWidget *w : ClientArea()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->geometry().contains(at))
                return true;
        return false;
    };
    // Pixels of the picture's row or column that the screen does not show as the picture
    // (or, past the kept part, as the background), out of those compared.
    struct Count {
        int wrong = 0, compared = 0;
    };
    auto compare = [&](QRect part, bool drawn) {
        Count n;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) {
                const QPoint at = c.origin + QPoint(x, y);
                if (covered(at))
                    continue;
                ++n.compared;
                n.wrong += screen.pixel(at) != (drawn ? bitmap.pixel(x, y) : background);
            }
        return n;
    };
    const int w = c.kept.width(), h = c.kept.height();
    const Count all = compare({0, 0, w, h}, true);
    EXPECT_EQ(all.wrong, 0) << "of " << all.compared << " pixels";
    const Count lastColumn = compare({w - 1, 0, 1, h}, true),
                lastRow = compare({0, h - 1, w, 1}, true);
    EXPECT_GT(lastColumn.compared, 0);
    EXPECT_EQ(lastColumn.wrong, 0) << "the last kept column";
    EXPECT_GT(lastRow.compared, 0);
    EXPECT_EQ(lastRow.wrong, 0) << "the last kept row";
    const Count pastColumn = compare({w, 0, 1, h}, false), pastRow = compare({0, h, w, 1}, false);
    EXPECT_GT(pastColumn.compared, 0);
    EXPECT_EQ(pastColumn.wrong, 0) << "the column past the kept part";
    EXPECT_GT(pastRow.compared, 0);
    EXPECT_EQ(pastRow.wrong, 0) << "the row past the kept part";
    EXPECT_EQ(compare({-1, 0, 1, h}, false).wrong, 0) << "left of the area";
    EXPECT_EQ(compare({0, -1, w, 1}, false).wrong, 0) << "above the area";

    // What was cut holds picture, not background, so the cut shows.
    int lostUnlikeBackground = 0;
    if (c.columnsLost > 0)
        for (int y = 0; y < h; ++y)
            lostUnlikeBackground += bitmap.pixel(w, y) != background;
    if (c.rowsLost > 0)
        for (int x = 0; x < w; ++x)
            lostUnlikeBackground += bitmap.pixel(x, h) != background;
    EXPECT_EQ(lostUnlikeBackground > 0, c.columnsLost + c.rowsLost > 0);
}

INSTANTIATE_TEST_SUITE_P(Cards, Clipping,
                         ::testing::Values(ClipCase{1, {16, 56}, {225, 316}, 0, 0},
                                           ClipCase{2, {16, 56}, {217, 312}, 8, 0},
                                           ClipCase{3, {16, 48}, {223, 306}, 0, 0},
                                           ClipCase{7, {16, 48}, {227, 297}, 0, 3},
                                           ClipCase{8, {16, 48}, {222, 297}, 0, 2},
                                           ClipCase{11, {16, 48}, {215, 297}, 0, 19},
                                           ClipCase{14, {16, 48}, {215, 289}, 0, 8},
                                           ClipCase{16, {16, 48}, {214, 305}, 0, 7}),
                         [](const ::testing::TestParamInfo<ClipCase> &info) {
                             return "Position" + std::to_string(info.param.position);
                         });

// With two cards visible, the higher position lies on top and the lower one shows only
// where the higher one leaves a strip uncovered.
TEST_F(Pictures, WithTwoCardsTheHigherLiesOnTopAndTheLowerShowsInTheStrips) {
    ShowWindow();
    form->Image1->Show(); // 225 x 316 at (16, 56)
    form->Image5->Show(); // 225 x 309 at (16, 48): ends at row 357
    QApplication::processEvents();
    const QImage screen = Screen();
    const QImage one = Decoded(1);
    const QImage five = Decoded(5);
    EXPECT_EQ(screen.pixel(16 + 100, 48 + 100), five.pixel(100, 100));
    EXPECT_EQ(screen.pixel(16, 48), five.pixel(0, 0));
    for (int y = 357; y < 360; ++y) // the strip between card 5's bottom and the credit line
        EXPECT_EQ(screen.pixel(16 + 50, y), one.pixel(50, y - 56)) << "row " << y;
    EXPECT_EQ(screen.pixel(16 + 200, 365), one.pixel(200, 365 - 56)) << "right of the credit line";
}

// Stepping twice through the stack from start, each press leaves its card alone on screen,
// 1:1 and cut at its area.
TEST_F(Pictures, SteppingTwiceThroughTheStackShowsEachCardAlone) {
    ShowWindow();
    ExpectTwoRoundsOfSteps();
}

// "Code" lays the code lines over the card; "Alea" after a step leaves the picked card
// alone with the lines gone; a second "Alea" onto a lower card keeps the first on top,
// the lower one showing only in the strip below it.
TEST_F(Pictures, CodeLinesOverACardThenTwoPicksDownTheStack) {
    // The design's value line (17 rows from y 32) ends on the cards' first row, y 48; a
    // font one row shorter stops above it. Asked where it lies, a label sizes itself.
    QWidget *valueLine = W(form->StaticText2);
    valueLine->move(8, 49 - form->StaticText2->BoundsRect().Height());
    ShowWindow();
    for (int n = 0; n < 5; ++n)
        form->Button1Click();
    form->Button2Click();
    Paint();
    const TStaticText *lines[] = {form->StaticText1, form->StaticText2};
    {
        SCOPED_TRACE("card 5 under the code lines");
        ExpectScreenShows({5});
        const QImage screen = Screen();
        for (const TStaticText *line : lines) {
            const QImage label = W(line)->grab().toImage();
            const QRect at = W(line)->geometry();
            ASSERT_TRUE(W(line)->isVisible());
            int wrong = 0;
            for (int y = 0; y < at.height(); ++y)
                for (int x = 0; x < at.width(); ++x)
                    wrong += screen.pixel(at.topLeft() + QPoint(x, y)) != label.pixel(x, y);
            EXPECT_EQ(wrong, 0) << line->Name() << " at " << at.y() << ".." << at.bottom();
        }
    }

    for (int tick = 0; tick < 3; ++tick)
        form->Timer1Timer();
    form->Button3Click();
    Paint();
    {
        SCOPED_TRACE("Alea at 3");
        for (const TStaticText *line : lines)
            EXPECT_FALSE(W(line)->isVisible()) << line->Name();
        ExpectScreenShows({3}, {{"where the suit line was", W(form->StaticText1)->geometry()},
                                {"where the value line was", valueLine->geometry()}});
    }

    for (int tick = 0; tick < 31; ++tick) // 4..32, then 1, 2
        form->Timer1Timer();
    form->Button3Click();
    Paint();
    {
        SCOPED_TRACE("Alea at 2, beneath 3");
        // Card 3 (223 x 306 from y 48) ends at row 353; card 2 (cut to 217 wide, 312 high
        // from y 56) reaches row 367.
        ExpectScreenShows({2, 3},
                          {{"card 2 below card 3", QRect(QPoint(16, 354), QPoint(232, 367))}});
    }
}

// A picture that cannot be decoded reports "JPEG error #N." once, then paints nothing;
// the event loop and the other pictures go on.
TEST_F(Pictures, ABrokenPictureReportsOnceAndTheOthersKeepWorking) {
    std::vector<std::string> reports;
    Application->OnException = [&](const std::string &m) { reports.push_back(m); };
    struct Restore {
        ~Restore() { Application->OnException = nullptr; }
    } restore; // also when a check below ends the test early
    const std::string notAPicture = "not a picture";
    form->Image7->SetPicture(std::make_unique<TJPEGImage>(
        std::vector<std::uint8_t>(notAPicture.begin(), notAPicture.end())));
    ShowWindow();
    form->Image7->Show();
    for (int i = 0; i < 5; ++i) {
        Paint();
        QApplication::processEvents(); // where the report is delivered
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "JPEG error #" + std::to_string(JERR_NO_SOI) + ".");
    const QRgb background = ClientArea()->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(Screen().pixel(100, 100), background);

    form->Image8->Show();
    Paint();
    QApplication::processEvents();
    EXPECT_TRUE(CardPicture(8)->Decoded());
    EXPECT_EQ(reports.size(), 1u);
}

// Without a handler the report is an error message box titled with the application title.
TEST(ErrorReport, IsAMessageBoxTitledWithTheApplicationTitle) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;
    QElapsedTimer waiting;
    waiting.start();
    // Polled from inside the box's own loop: the box may become the active modal window a
    // few events after the loop starts.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        } else if (waiting.elapsed() > 5000) { // never active: close it so the test goes on
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w))
                    box->done(0);
        }
    });
    poll.start(10);
    Application->ShowException("JPEG error #53");
    poll.stop();
    EXPECT_TRUE(seen) << "no message box became the active modal window";
    EXPECT_EQ(title.toStdString(), Application->Title());
    EXPECT_EQ(text, "JPEG error #53.");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// A label over a card hides it while shown and lets it show once hidden. (With the design
// font the value line's last row lies over the cards' first; moved here to be sure.)
TEST_F(Pictures, CardShowsWhereALabelWasOnceTheLabelIsHidden) {
    W(form->StaticText2)->move(8, 40);
    ShowWindow();
    for (int n = 0; n < 3; ++n)
        form->Button1Click(); // card 3, at (16, 48)
    Paint();
    const QImage card = Decoded(3);
    const QPoint underLine(50, 50);
    const QRgb cardThere = card.pixel(underLine - QPoint(16, 48));
    const QRgb labelThere = W(form->StaticText2)->palette().color(QPalette::Window).rgb();
    ASSERT_NE(cardThere, labelThere);
    EXPECT_EQ(Screen().pixel(underLine), cardThere);
    form->Button2Click();
    EXPECT_EQ(Screen().pixel(underLine), labelThere);
    form->Button2Click();
    EXPECT_EQ(Screen().pixel(underLine), cardThere);
}

// After any run of presses and ticks, what the window repainted of itself is what painting
// it whole gives: each show and hide repaints all that it changes.
TEST_F(Pictures, RepaintingOnlyWhatChangedKeepsTheScreenRight) {
    ShowWindow();
    std::mt19937 rng(1207);
    std::discrete_distribution<int> event({40, 15, 25, 20}); // step, code, pick, ticks
    for (int n = 0; n < 400; ++n) {
        const int e = event(rng);
        if (e == 0)
            form->Button1Click();
        else if (e == 1)
            form->Button2Click();
        else if (e == 2)
            form->Button3Click();
        else
            for (int t = std::uniform_int_distribution<int>(1, 40)(rng); t > 0; --t)
                form->Timer1Timer();
        // In one pixel format: on Wayland a grab comes with an alpha channel.
        const QImage shown = Shown(), anew = Screen().convertToFormat(shown.format());
        ASSERT_EQ(shown.size(), anew.size());
        ASSERT_TRUE(shown == anew) << "event " << n << " ("
                                   << "scpt"[e] << "), board " << Flags();
    }
}
