// Peak resident memory of the program once every card has been shown: starts as the
// program does, shows the window, presses "suivant" 32 times letting each repaint finish,
// then prints VmHWM in KiB. Run on the offscreen platform.
#include "Jpeg.h"
#include "MainIcon.h"
#include "PeakMemory.h"
#include "Settle.h"
#include "Unit1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->SetIcon(MainIcon);
    Application->CreateForm(Form1);
    Form1->show();
    Settle();
    for (int k = 1; k <= 32; ++k) {
        Form1->Button1->click();
        Settle(20);
    }
    for (int k = 1; k <= 32; ++k) {
        auto *image = Form1->findChild<TImage *>("Image" + QString::number(k));
        auto *picture = image ? dynamic_cast<TJPEGImage *>(image->Picture()) : nullptr;
        if (!picture || !picture->Decoded()) {
            std::fprintf(stderr, "bench_memory: card %d was never painted\n", k);
            return 1;
        }
    }
    std::printf("%ld\n", PeakResidentKiB());
    return 0;
}
