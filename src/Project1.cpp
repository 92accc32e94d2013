// Starts the program: one window, run until it is closed.
#include "MainIcon.h"
#include "Unit1.h"

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->SetIcon(MainIcon);
    Application->CreateForm(Form1);
    return Application->Run();
}
