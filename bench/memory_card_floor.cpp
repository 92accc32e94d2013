// The memory floor: the bare window holding the 32 cards decoded as the program decodes
// them, in the card floor widget beneath its buttons, shown one after another by 32
// presses of its first button, each repaint let finish; prints VmHWM in KiB. Run on the
// offscreen platform.
#include "BareWindow.h"
#include "CardFloor.h"
#include "PeakMemory.h"
#include "Settle.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    BareWindow window;
    auto *cards = new CardFloor(&window);
    cards->lower();
    QObject::connect(window.next, &QPushButton::clicked, cards, [cards] { cards->ShowNext(); });
    window.show();
    Settle();
    for (int k = 1; k <= 32; ++k) {
        window.next->click();
        Settle(20);
    }
    if (cards->Current() != 32) {
        std::fprintf(stderr, "bench_memory_card_floor: the cards were not all shown\n");
        return 1;
    }
    std::printf("%ld\n", PeakResidentKiB());
    return 0;
}
