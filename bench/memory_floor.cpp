// The memory floor of the last release, kept to compare the two: the bare window, with no
// picture, shown and its first button pressed 32 times, each repaint let finish; prints
// VmHWM in KiB. Run on the offscreen platform.
#include "BareWindow.h"
#include "PeakMemory.h"
#include "Settle.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    Settle();
    for (int k = 1; k <= 32; ++k) {
        window.next->click();
        Settle(20);
    }
    std::printf("%ld\n", PeakResidentKiB());
    return 0;
}
