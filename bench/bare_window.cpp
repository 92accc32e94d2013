// The start-up floor: what any Qt Widgets program of this shape costs to show.
#include "BareWindow.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return app.exec();
}
