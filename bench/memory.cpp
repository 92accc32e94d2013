// Peak resident memory of the program once every card has been shown: starts as the
// program does, shows the window, presses "suivant" 32 times letting each repaint finish,
// then prints VmHWM in KiB. Run on the offscreen platform.
#include "Jpeg.h"
#include "MainIcon.h"
#include "PeakMemory.h"
#include "Settle.h"
#include "Unit1.h"
#include "qt/Form.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <string>

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->SetIcon(MainIcon);
    Application->CreateForm(Form1);
    vcl::qt::Window(Form1->Native())->show();
    Settle();
    // Clicked as a widget, as the floor's button is.
    auto *next = static_cast<QPushButton *>(vcl::qt::Widget(Form1->Button1->Native()));
    for (int k = 1; k <= 32; ++k) {
        next->click();
        Settle(20);
    }
    for (int k = 1; k <= 32; ++k) {
        auto *image = dynamic_cast<TImage *>(Form1->FindComponent("Image" + std::to_string(k)));
        auto *picture = image ? dynamic_cast<TJPEGImage *>(image->Picture()) : nullptr;
        if (!picture || !picture->Decoded()) {
            std::fprintf(stderr, "bench_memory: card %d was never painted\n", k);
            return 1;
        }
    }
    std::printf("%ld\n", PeakResidentKiB());
    return 0;
}
