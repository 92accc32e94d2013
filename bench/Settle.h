// Lets the event loop run until a window has had time to do all it has to do: the first
// repaint after a window is shown or left idle can wait for a later turn of the loop.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

inline void Settle(int milliseconds = 50) {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}
