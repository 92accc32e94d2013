// At QT_SCALE_FACTOR=2 (set by its main): the layout and fonts follow the screen's scale, the cards
// keep one image pixel to one device pixel.
#include "WindowFixture.h"

#include "Jpeg.h"

TEST_F(Window, AtTwiceTheScaleLayoutDoublesAndPicturesKeepTheirPixelSize) {
    ShowWindow();
    ASSERT_EQ(Win()->devicePixelRatio(), 2);
    const QColor red(200, 0, 0);
    form->Image3->SetPicture(std::make_unique<StandInPicture>(TSize{100, 80}, red));
    form->Image3->Show();
    form->Image5->Show(); // a real card above it, to the right of the stand-in's reach
    form->Image5->SetPicture(nullptr);
    const QImage screen = Screen();
    EXPECT_EQ(screen.devicePixelRatio(), 2);
    EXPECT_EQ(screen.size(), QSize(2 * 334, 2 * 396));

    // Image3's area starts at logical (16, 48), device (32, 96); the picture covers 100 x 80
    // device pixels, half that in logical ones.
    EXPECT_EQ(screen.pixelColor(32, 96), red);
    EXPECT_EQ(screen.pixelColor(32 + 99, 96 + 79), red);
    const QColor background = ClientArea()->palette().color(QPalette::Window);
    EXPECT_EQ(screen.pixelColor(32 + 100, 96 + 40), background);
    EXPECT_EQ(screen.pixelColor(32 + 40, 96 + 80), background);

    // Buttons stay at their design place in logical pixels, twice that on the device.
    EXPECT_EQ(W(form->Button1)->geometry(), QRect(240, 48, 73, 57));
    EXPECT_EQ(W(form->Button1)->font().pixelSize(), 11);

    // A real card: its decoded bitmap is drawn at its own size in device pixels.
    form->Image3->Hide();
    form->Image11->Show();
    const QImage withCard = Screen();
    const QImage card = Decoded(11);
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card.size(), QSize(215, 316));
    for (QPoint p : {QPoint(0, 0), QPoint(214, 200), QPoint(100, 150)})
        EXPECT_EQ(withCard.pixel(32 + p.x(), 96 + p.y()), card.pixel(p));
    EXPECT_EQ(withCard.pixelColor(32 + 215, 96 + 200), background);
}

// Stepping twice through the stack at twice the scale, each press leaves its card alone,
// 1:1 in device pixels from twice its area's origin, in an area twice the design's.
TEST_F(Window, AtTwiceTheScaleSteppingTwiceThroughTheStackShowsEachCardAlone) {
    ShowWindow();
    ASSERT_EQ(Win()->devicePixelRatio(), 2);
    ExpectTwoRoundsOfSteps();
}

TEST_F(Window, AtTwiceTheScaleAScrolledWindowShowsItsCardsInPlace) {
    ShowWindow();
    ASSERT_EQ(Win()->devicePixelRatio(), 2);
    ExpectScrolledStepsInPlace();
}
