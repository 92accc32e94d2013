// The form's rules on the recording backend, with no window: the same program on Linux
// and, under Wine, on Windows. What a show or hide repaints, the extent, the tab order,
// what screen readers are told after each event, each picture decoded once and a broken
// one reported once, and the application kept where the event loop outlives Run.
#include "CardPictures.h"
#include "Jpeg.h"
#include "MainIcon.h"
#include "Stack.h"
#include "StandInPicture.h"
#include "Unit1.h"
#include "recording/Application.h"
#include "recording/Form.h"
#include "recording/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using vcl::recording::RunPosted;

char programName[] = "form_test";
char *arguments[] = {programName, nullptr};

struct Form : ::testing::Test {
    TApplication application{1, arguments};
    std::unique_ptr<TForm1> form;
    vcl::recording::Form *window = nullptr;

    void SetUp() override {
        ProgramState = {};
        form = std::make_unique<TForm1>();
        window = &vcl::recording::Of(form->Native());
        window->PaintAll();
    }

    TImage *Image(int k) const {
        return static_cast<TImage *>(form->FindComponent("Image" + std::to_string(k)));
    }
    // Gives every picture a plain colour of its own, so that any two differ; odd ones reach
    // past their area's right edge, even ones past its bottom.
    void GiveStandIns() {
        for (int k = 1; k <= 32; ++k) {
            const TComponentDesign &d = Image(k)->Design();
            const TSize size =
                k % 2 ? TSize{d.width + 10, d.height - 20} : TSize{d.width - 30, d.height + 5};
            Image(k)->SetPicture(std::make_unique<StandInPicture>(
                size, 0xFF000000u | static_cast<std::uint32_t>(k) * 0x070503u));
        }
        window->PaintAll();
    }
    // The client area painted anew, the window's own record of it left as it was.
    TBitmap PaintedAnew() const {
        const TBitmap shown = window->pixels;
        window->PaintAll();
        TBitmap anew = window->pixels;
        window->pixels = shown;
        return anew;
    }
    // The visible native controls' bounds.
    TRegion Cover() const {
        TRegion cover;
        for (const vcl::recording::Control *control : window->Controls())
            if (control->Visible())
                cover.Add(control->Bounds());
        return cover;
    }
};

// The same form where the window gives its tasks a budget (a browser's page), so small
// that a decode goes a band of rows a task: each picture is made in slices.
struct Budgeted : Form, ::testing::WithParamInterface<double> {
    void SetUp() override {
        vcl::recording::Recorded().taskBudget = GetParam();
        Form::SetUp();
    }
    TJPEGImage *Jpeg(int k) const { return static_cast<TJPEGImage *>(Image(k)->Picture()); }
    // Paints what is invalidated, then lets the tasks asked for run, and paints again.
    void PaintAndMake() {
        window->PaintInvalidated();
        window->RunLater();
        window->PaintInvalidated();
    }
};
INSTANTIATE_TEST_SUITE_P(InOneGoOrInSlices, Budgeted, ::testing::Values(0.0, 1e-9),
                         [](const auto &info) { return info.param ? "Sliced" : "Whole"; });

struct Sliced : Budgeted {};
INSTANTIATE_TEST_SUITE_P(BandByBand, Sliced, ::testing::Values(1e-9));

// A show or hide of a picture repaints exactly the pixels it changes, wherever pictures
// overlap, reach past their areas or lie under the buttons and labels.
TEST_F(Form, AShowOrHideRepaintsExactlyWhatItChanges) {
    GiveStandIns();
    struct Step {
        const char *what;
        const char *name;
        bool show;
    };
    const Step steps[] = {
        {"the lowest card shown alone", "Image1", true},
        {"a higher one over it", "Image10", true},
        {"one between them, partly covered", "Image5", true},
        {"the highest hidden", "Image10", false},
        {"the lowest hidden beneath another", "Image1", false},
        {"a code line over the card", "StaticText2", true},
        {"the top card shown", "Image32", true},
        {"the code line hidden over two cards", "StaticText2", false},
        {"the last but one hidden", "Image5", false},
        {"the top card hidden, leaving the background", "Image32", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const TRegion coverBefore = Cover();
        const TBitmap before = PaintedAnew();
        auto *control = static_cast<TControl *>(form->FindComponent(step.name));
        control->SetVisible(step.show);
        RunPosted();
        const TRegion asked = window->invalidated;
        window->PaintInvalidated();
        const TBitmap after = PaintedAnew();
        EXPECT_TRUE(window->pixels.pixels == after.pixels) << "what was repainted is stale";
        TRegion covered = Cover();
        covered.Add(coverBefore);
        int changed = 0, wrong = 0;
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x) {
                if (covered.Contains({x, y}))
                    continue;
                const bool differs = before.Pixel(x, y) != after.Pixel(x, y);
                changed += differs;
                wrong += differs != asked.Contains({x, y});
            }
        EXPECT_EQ(wrong, 0) << "of " << changed << " pixels changed";
    }
}

// After any event, what the window repainted shows what painting it all anew would: a
// run of presses and ticks from a fixed seed, with the real cards.
TEST_F(Form, EveryEventLeavesTheScreenAsPaintingItAnewWould) {
    std::mt19937 random(22);
    for (int event = 0; event < 120; ++event) {
        switch (random() % 4) {
        case 0:
            form->Button1Click();
            break;
        case 1:
            form->Button2Click();
            break;
        case 2:
            form->Button3Click();
            break;
        default:
            vcl::recording::Elapse(1000);
            break;
        }
        RunPosted();
        window->PaintInvalidated();
        if (window->pixels.pixels != PaintedAnew().pixels) {
            ADD_FAILURE() << "event " << event << " left stale pixels";
            return;
        }
    }
}

// The extent is how far the visible controls reach, the pictures by their areas; the
// window hears of it each time it changes, and only then. Where its tasks have a budget,
// the start builds the geometry in a task of its own.
TEST_P(Budgeted, TheExtentReachesTheFurthestVisibleControl) {
    if (GetParam()) {
        // The start leaves the geometry to a task of its own.
        EXPECT_TRUE(window->extents.empty());
        EXPECT_EQ(window->RunLater(), 1);
    }
    const auto expected = [this] {
        TRect reach = Cover().Bounds();
        for (int k = 1; k <= 32; ++k)
            if (Image(k)->Visible())
                reach = reach | Image(k)->Design().Bounds();
        return TSize{reach.right, reach.bottom};
    };
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(window->extents.empty());
        EXPECT_EQ(window->extents.back(), expected());
        for (std::size_t i = 1; i < window->extents.size(); ++i)
            EXPECT_NE(window->extents[i], window->extents[i - 1]) << "given twice";
    };
    check("at start");
    form->Button1Click();
    check("the first card");
    form->Button2Click();
    check("with the code lines");
    for (int press = 2; press <= 32; ++press)
        form->Button1Click();
    check("every card in turn");
}

// Tab goes through the three buttons by their design numbers; the labels, numbered too,
// never take the focus.
TEST_F(Form, TabOrderIsTheButtonsByTheirDesignNumbers) {
    std::vector<std::string> order;
    for (const vcl::recording::Control *control : window->tabOrder)
        order.push_back(control->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Button1", "Button2", "Button3"}));
}

// Once an event is over, the screen reader is told of what showed or hid and hears one
// line of what newly appeared: the card on top, then the code lines shown; hiding alone
// says nothing.
TEST_F(Form, EachEventSaysOneLineOfWhatNewlyAppeared) {
    const std::string codeLines =
        std::string(stack::SuitLine) + ", " + std::string(stack::ValueLine);
    const auto card = [](int k) { return stack::FrenchName(stack::CardAt(k)); };
    struct Event {
        const char *what;
        void (TForm1::*handler)();
        std::vector<std::string> said;
    };
    const Event events[] = {
        {"suivant shows the first card", &TForm1::Button1Click, {card(1)}},
        {"Code shows the code lines", &TForm1::Button2Click, {codeLines}},
        {"Code again hides them", &TForm1::Button2Click, {}},
        {"suivant shows the next card", &TForm1::Button1Click, {card(2)}},
        {"Code once more", &TForm1::Button2Click, {codeLines}},
        {"suivant hides the code lines and shows a card", &TForm1::Button1Click, {card(3)}},
    };
    for (const Event &event : events) {
        SCOPED_TRACE(event.what);
        window->said.clear();
        (form.get()->*event.handler)();
        EXPECT_TRUE(window->said.empty()) << "said before the event is over";
        RunPosted();
        EXPECT_EQ(window->said, event.said);
    }
    window->told.clear();
    form->Button1Click();
    RunPosted();
    EXPECT_EQ(window->told, (std::vector<std::string>{"Image3 hidden", "Image4 shown"}));
}

// With no screen reader listening nothing is told or said, and one that starts listening
// hears only what changes from then on.
TEST_F(Form, NothingIsSaidWhileNoScreenReaderListens) {
    window->listening = false;
    form->Button1Click();
    form->Button2Click();
    RunPosted();
    EXPECT_TRUE(window->told.empty());
    EXPECT_TRUE(window->said.empty());
    window->listening = true;
    form->Button1Click();
    RunPosted();
    EXPECT_EQ(window->said, (std::vector<std::string>{stack::FrenchName(stack::CardAt(2))}));
}

// A picture is decoded the first time it is painted, not when it shows, and once only.
TEST_P(Budgeted, EachPictureIsDecodedOnceWhenFirstPainted) {
    const auto decodes = [this](int k) { return Jpeg(k)->DecodeCount(); };
    // The decoder's warm-up, as a browser asks for it, decodes a picture of its own.
    EXPECT_TRUE(window->Host().WarmUp());
    for (int round = 1; round <= 2; ++round) {
        for (int k = 1; k <= 32; ++k) {
            SCOPED_TRACE("round " + std::to_string(round) + ", card " + std::to_string(k));
            form->Button1Click();
            EXPECT_EQ(decodes(k), round == 1 ? 0 : 1);
            PaintAndMake();
            EXPECT_EQ(decodes(k), 1);
            EXPECT_TRUE(Jpeg(k)->Decoded());
            if (k < 32) {
                EXPECT_EQ(decodes(k + 1), round == 1 ? 0 : 1);
            }
        }
        form->Button1Click(); // the press after the last card keeps it and wraps round
        PaintAndMake();
    }
    RunPosted();
    EXPECT_TRUE(vcl::recording::Recorded().errors.empty());
}

// A picture that cannot be decoded paints nothing, what lies beneath shows in its place,
// and its error is shown once, after the paint, titled with the application's title.
TEST_P(Budgeted, ABrokenPictureIsReportedOnceAndWhatIsBeneathShows) {
    form->Button1Click();
    PaintAndMake();
    Image(5)->SetPicture(std::make_unique<TJPEGImage>(std::vector<std::uint8_t>{0xFF, 0xD8}));
    Image(5)->Show();
    window->PaintInvalidated();
    EXPECT_TRUE(vcl::recording::Recorded().errors.empty()) << "shown inside the paint";
    RunPosted();
    const std::vector<std::string> &errors = vcl::recording::Recorded().errors;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("form_test: JPEG error #")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(".")) << errors[0];
    window->PaintAll();
    EXPECT_EQ(window->RunLater(), 0) << "a broken picture is not made again";
    RunPosted();
    EXPECT_EQ(errors.size(), 1u);
    const TComponentDesign &d = Image(1)->Design();
    EXPECT_EQ(window->pixels.Pixel(d.left + 20, d.top + 20),
              Jpeg(1)->DecodedBitmap().Pixel(20, 20));
}

// Made in slices, a task each: the picture paints nothing meanwhile (no pixel changes),
// and once it is whole, it is prepared for drawing and what shows of it is repainted,
// pixel for pixel the picture as decoded in one go. The screen reader's line is said at
// the press, as ever.
TEST_P(Sliced, APicturePaintsNothingTillItIsWholeThenAllOfIt) {
    const TBitmap before = window->pixels;
    form->Button1Click();
    window->PaintInvalidated();
    ASSERT_TRUE(Jpeg(1)->Making());
    EXPECT_TRUE(window->pixels.pixels == before.pixels) << "a part made picture painted";
    RunPosted();
    EXPECT_EQ(window->said, (std::vector<std::string>{stack::FrenchName(stack::CardAt(1))}));
    int tasks = 0;
    for (int ran = 1; ran && Jpeg(1)->Making(); tasks += ran) {
        EXPECT_TRUE(window->invalidated.Empty()) << "repainted while part made";
        ran = window->RunLater(1);
    }
    EXPECT_FALSE(Jpeg(1)->Making());
    EXPECT_GE(tasks, Jpeg(1)->Size().height / 16 - 1);
    EXPECT_EQ(window->RunLater(), 0) << "a task asked for once the picture was made";
    EXPECT_EQ(Jpeg(1)->DecodeCount(), 1);
    // Handed to the backend to prepare for drawing as it was made, before the paint.
    EXPECT_EQ(window->prepared, (std::vector<const TBitmap *>{&Jpeg(1)->DecodedBitmap()}));
    const TComponentDesign &d = Image(1)->Design();
    window->PaintInvalidated();
    EXPECT_TRUE(window->pixels.pixels == PaintedAnew().pixels);
    const TBitmap whole = std::get<TBitmap>(TJPEGImage::Decode(cards::Pictures[0]));
    const TPoint corner{std::min(d.width, whole.width) - 1, std::min(d.height, whole.height) - 1};
    for (const TPoint p : {TPoint{0, 0}, corner, TPoint{20, 200}})
        EXPECT_EQ(window->pixels.Pixel(d.left + p.x, d.top + p.y), whole.Pixel(p.x, p.y));
}

// A picture shown over another (two cards, as "Alea" can leave them) lets the one beneath
// show while it is made. Hidden part made, it waits, asking for no task; shown again, it
// goes on where it stopped, still decoded once.
TEST_P(Sliced, WhatLiesBeneathShowsMeanwhileAndAHiddenPictureWaits) {
    form->Button1Click();
    PaintAndMake();
    const TBitmap one = window->pixels;
    Image(2)->Show();
    window->PaintInvalidated();
    ASSERT_TRUE(Jpeg(2)->Making());
    EXPECT_TRUE(window->pixels.pixels == one.pixels);
    window->RunLater(3);
    Image(2)->Hide();
    window->PaintInvalidated();
    EXPECT_LE(window->RunLater(), 1);
    EXPECT_EQ(window->RunLater(), 0) << "a hidden picture went on being made";
    EXPECT_TRUE(Jpeg(2)->Making());
    EXPECT_TRUE(window->pixels.pixels == one.pixels);
    Image(2)->Show();
    PaintAndMake();
    EXPECT_FALSE(Jpeg(2)->Making());
    EXPECT_EQ(Jpeg(2)->DecodeCount(), 1);
    EXPECT_TRUE(window->pixels.pixels == PaintedAnew().pixels);
    EXPECT_FALSE(window->pixels.pixels == one.pixels);
}

// Where the event loop goes on after Run returns (a browser), the application and its
// main window outlive the application object, and an error still reaches its box.
TEST(Application, LivesOnWhereTheEventLoopOutlivesRun) {
    ProgramState = {};
    {
        TApplication application(1, arguments);
        vcl::recording::Recorded().runReturns = std::nullopt;
        Application->Initialize();
        Application->CreateForm(Form1);
        EXPECT_EQ(Application->Run(), 0);
    }
    ASSERT_NE(Application, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(vcl::recording::Of(Form1->Native()).shows, 1);
    Application->ShowException("JPEG error #1");
    EXPECT_EQ(vcl::recording::Recorded().errors,
              (std::vector<std::string>{"form_test: JPEG error #1."}));
    delete Application;
    EXPECT_EQ(Application, nullptr);
}

// The main icon reaches the backend as drawn: 32 x 32, straight alpha, each pixel opaque in
// its colour where the drawing has one and fully transparent where it has none.
TEST(Application, TheMainIconReachesTheBackendAsDrawn) {
    TApplication application(1, arguments);
    Application->SetIcon(MainIcon);
    const TBitmap &icon = vcl::recording::Recorded().icon;
    ASSERT_EQ(icon.Size(), (TSize{32, 32}));
    // Points of the drawing: the corners around it, its outline, the blue and navy card
    // behind, the white cards and their red marks.
    const struct {
        int x, y;
        std::uint32_t pixel;
    } points[] = {
        {0, 0, 0},           {31, 0, 0},           {0, 31, 0},           {31, 31, 0},
        {10, 4, 0xFF000000}, {11, 5, 0xFFFFFFFF},  {3, 9, 0xFF000080},   {6, 9, 0xFF0000FF},
        {20, 8, 0xFFFF0000}, {22, 17, 0xFFFF0000}, {16, 16, 0xFFFFFFFF}, {30, 9, 0xFF000000},
    };
    for (const auto &p : points)
        EXPECT_EQ(icon.Pixel(p.x, p.y), p.pixel) << "at " << p.x << ", " << p.y;
    int opaque = 0;
    for (const std::uint32_t pixel : icon.pixels) {
        EXPECT_TRUE(pixel >> 24 == 0xFF || pixel == 0) << std::hex << pixel;
        opaque += pixel >> 24 == 0xFF;
    }
    EXPECT_GT(opaque, 32 * 32 / 3) << "the drawing covers about half the icon";
    EXPECT_LT(opaque, 32 * 32 * 2 / 3);
}

// Enter presses a button with no Shift, Ctrl, Alt or Meta held, and only then.
TEST(Rules, EnterPressesOnlyWithNoModifierHeld) {
    const std::pair<vcl::Modifiers, bool> cases[] = {
        {{}, true},
        {{true, false, false, false}, false},
        {{false, true, false, false}, false},
        {{false, false, true, false}, false},
        {{false, false, false, true}, false},
        {{true, true, true, true}, false},
    };
    for (const auto &[held, presses] : cases) {
        EXPECT_EQ(vcl::EnterPresses(held), presses)
            << held.shift << held.control << held.alt << held.meta;
    }
}

// The scale: the text height the system gives the design's font over the design's own,
// where it sizes text itself; else the resolution over 96.
TEST(Rules, ScaleFollowsTextHeightOrElseResolution) {
    const std::pair<vcl::ScreenMetrics, double> cases[] = {
        {{96, 0}, 1.0}, {{192, 0}, 2.0}, {{144, 0}, 1.5}, {{96, 13}, 1.0}, {{144, 20}, 20.0 / 13},
    };
    for (const auto &[screen, scale] : cases) {
        EXPECT_DOUBLE_EQ(vcl::ScaleFor(screen), scale)
            << screen.resolution << " " << screen.textHeight;
    }
}

} // namespace
