// The floor for a press shown on screen under Windows: the card floor window
// (CardFloorWindow.h), the program's manifest and icon, moving to the next card at each
// Return.
#include "CardFloorWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    CardFloorWindow floor(instance);
    if (!floor.Handle())
        return 1;
    ShowWindow(floor.Handle(), show);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
