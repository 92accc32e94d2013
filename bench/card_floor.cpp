// The floor for a press shown on screen: a window of the main window's client size
// holding only the card floor widget, which moves to the next card at each Return.
#include "CardFloor.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

class CardWindow : public QWidget {
public:
    CardWindow() : cards_(new CardFloor(this)) {
        setWindowTitle(QStringLiteral("card_floor"));
        setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
        resize(334, 396);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return)
            cards_->ShowNext();
        else
            QWidget::keyPressEvent(event);
    }

private:
    CardFloor *cards_;
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    CardWindow window;
    window.show();
    return app.exec();
}
