// A day in the real window: 86,400 ticks interleaved with 100,000 presses of the three
// buttons by mouse and by keyboard, checked against the model after every one, with the
// window painted as it goes and its resident memory flat once every card has been drawn.
#include "PeakMemory.h"
#include "TrainerModel.h"
#include "WindowFixture.h"

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MORVELIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVELIN_ASAN 1
#endif
#endif

namespace {

// Under ASan freed memory waits in a quarantine of hundreds of MB, so the RSS says
// nothing about leaks there; LeakSanitizer checks those instead.
#ifdef MORVELIN_ASAN
constexpr bool CheckMemory = false;
#else
constexpr bool CheckMemory = true;
#endif

using Soak = Window;

} // namespace

TEST_F(Soak, ADayOfTicksAndAHundredThousandPressesAgreeWithTheModelAndKeepMemoryFlat) {
    constexpr int Ticks = 86'400, Presses = 100'000, Steps = Ticks + Presses;
    constexpr long AllowedGrowthKb = 2048;
    ShowWindow(); // the fixture has stopped the real ticks: the day's seconds are the calls below

    std::vector<TJPEGImage *> pictures;
    for (int k = 1; k <= 32; ++k)
        pictures.push_back(CardPicture(k));
    auto allDecoded = [&] {
        return std::all_of(pictures.begin(), pictures.end(),
                           [](const TJPEGImage *p) { return p->Decoded(); });
    };

    QWidget *const buttons[] = {W(form->Button1), W(form->Button2), W(form->Button3)}; // tab order
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {{Qt::Key_Return, Qt::NoModifier},
                        {Qt::Key_Enter, Qt::KeypadModifier},
                        {Qt::Key_Space, Qt::NoModifier}};
    int focused = 0; // index into buttons
    ASSERT_EQ(QApplication::focusWidget(), buttons[focused]);

    std::mt19937 rng(20020712);
    std::discrete_distribution<int> whichButton({45, 20, 35}); // suivant, Code, Alea
    std::bernoulli_distribution byMouse(0.5);
    std::uniform_int_distribution<int> whichKey(0, 2);

    TrainerModel model;
    int ticksLeft = Ticks, pressesLeft = Presses, mouse = 0, keyboard = 0, tabs = 0;
    long warmKb = -1;
    for (int step = 0; step < Steps; ++step) {
        if (std::uniform_int_distribution<int>(1, ticksLeft + pressesLeft)(rng) <= ticksLeft) {
            --ticksLeft;
            form->Timer1Timer();
            model.Tick();
        } else {
            --pressesLeft;
            const int b = whichButton(rng);
            if (byMouse(rng)) {
                ++mouse;
                QTest::mouseClick(buttons[b], Qt::LeftButton);
                focused = b; // a click gives the button the focus
            } else {
                ++keyboard;
                if (focused != b) { // one Tab or one Shift+Tab away in a ring of three
                    const bool ahead = (focused + 1) % 3 == b;
                    QTest::keyClick(Win()->windowHandle(), ahead ? Qt::Key_Tab : Qt::Key_Backtab,
                                    ahead ? Qt::NoModifier : Qt::ShiftModifier);
                    focused = b;
                    ++tabs;
                }
                const Key &k = keys[whichKey(rng)];
                QTest::keyClick(Win()->windowHandle(), k.key, k.modifiers);
            }
            if (b == 0)
                model.Step();
            else if (b == 1)
                model.Code();
            else
                model.Pick();
            if (pressesLeft % 100 == 0)
                Paint();
        }
        ASSERT_EQ(QApplication::focusWidget(), buttons[focused]) << "step " << step;
        ASSERT_TRUE(Agrees(Flags(), ProgramState, model)) << "step " << step;
        if (warmKb < 0 && step >= Steps / 10 && allDecoded())
            warmKb = ResidentKiB();
    }
    Paint();
    const long endKb = ResidentKiB();

    ASSERT_GE(warmKb, 0) << "not every card was drawn during the run";
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(pictures[k - 1]->DecodeCount(), 1) << "Image" << k << " decoded again";
    std::cout << "soak: " << Ticks << " ticks, " << Presses << " presses (" << mouse << " clicks, "
              << keyboard << " keys, " << tabs << " of them after a Tab); VmRSS " << warmKb
              << " kB after warm-up, " << endKb << " kB at the end ("
              << (CheckMemory ? "checked" : "not checked under AddressSanitizer") << ")\n";
    if (CheckMemory) {
        EXPECT_LE(endKb - warmKb, AllowedGrowthKb);
    }
}
