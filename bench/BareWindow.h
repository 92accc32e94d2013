// The floor for start-up and memory: a bare Qt Widgets window of the main window's client
// size with three push buttons and one label, and nothing else.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class BareWindow : public QWidget {
public:
    BareWindow() {
        setWindowTitle(QStringLiteral("bare_window"));
        resize(334, 396);
        next = new QPushButton(QStringLiteral("suivant"), this);
        next->setGeometry(240, 48, 73, 57);
        (new QPushButton(QStringLiteral("Code"), this))->setGeometry(240, 112, 65, 25);
        (new QPushButton(QStringLiteral("Alea"), this))->setGeometry(240, 144, 65, 25);
        (new QLabel(QStringLiteral("12 07 2002"), this))->move(264, 376);
    }
    QPushButton *next;
};
