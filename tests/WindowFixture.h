// A fresh main window, as the program creates it, with the trainer's state at zero and
// its one-second timer idle: window tests give the ticks themselves.
#pragma once

#include "StandInPicture.h"
#include "TrainerModel.h"
#include "Unit1.h"

#include "Jpeg.h"
#include "qt/Form.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <vector>

#ifdef DJPEG // the tests built with the reference decoder
#include "ReferencePictures.h"

// The card of stack position k as the reference decoder gave it, once per run.
inline const QImage &ReferenceCard(int k) {
    static std::array<QImage, 33> decoded;
    QImage &card = decoded.at(static_cast<std::size_t>(k));
    if (card.isNull()) {
        const TBitmap &reference = ReferencePicture(k);
        card = QImage(reinterpret_cast<const uchar *>(reference.pixels.data()), reference.width,
                      reference.height, reference.width * 4, QImage::Format_RGB32)
                   .copy();
    }
    return card;
}
#endif

inline void PrintTo(const QColor &c, std::ostream *os) {
    *os << c.name().toStdString();
}

struct Window : ::testing::Test {
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        Create();
        form->Timer1->OnTimer = nullptr; // a real tick would move the counter mid-test
    }
    void TearDown() override { form.reset(); }

    template <class T = TControl> T *Component(const char *name) const {
        T *found = dynamic_cast<T *>(form->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TImage *Image(int k) const { return Component<TImage>(("Image" + std::to_string(k)).c_str()); }
    // The card picture that the program gave Image k.
    TJPEGImage *CardPicture(int k) const { return dynamic_cast<TJPEGImage *>(Image(k)->Picture()); }
    // A copy of a decoded bitmap, to compare with what the screen shows.
    static QImage ToImage(const TBitmap &bitmap) {
        return QImage(reinterpret_cast<const uchar *>(bitmap.pixels.data()), bitmap.width,
                      bitmap.height, bitmap.width * 4, QImage::Format_RGB32)
            .copy();
    }
    // Image k's card as decoded for the screen; null until it was.
    QImage Decoded(int k) const { return ToImage(CardPicture(k)->DecodedBitmap()); }
    // The window, its client area, and the widget of a button or label.
    vcl::qt::FormWindow *Win() const { return vcl::qt::Window(form->Native()); }
    QWidget *ClientArea() const { return Win()->Client(); }
    static QWidget *W(const TWinControl *control) { return vcl::qt::Widget(control->Native()); }
    // What a screen reader meets of a component: a widget's interface, or for a picture
    // the window's child of that name.
    QAccessibleInterface *Accessible(const char *name) const {
        if (auto *control = dynamic_cast<TWinControl *>(form->FindComponent(name)))
            return QAccessible::queryAccessibleInterface(W(control));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(Win());
        for (int i = 0; frame && i < frame->childCount(); ++i)
            if (QAccessibleInterface *child = frame->child(i);
                child && child->object() && child->object()->objectName() == name)
                return child;
        return nullptr;
    }
    // The window's board: which of Image1..Image32, StaticText1, StaticText2 are visible.
    std::string Flags() const {
        return ::Flags([this](trainer::Control c) {
            return controls_[static_cast<std::size_t>(c.index)]->Visible();
        });
    }
    // The expected board, as outside the fixture.
    static std::string Flags(const std::set<int> &pictures, bool codeLines = false) {
        return ::Flags(pictures, codeLines);
    }
    void ShowWindow() {
        Win()->show();
        Win()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Win()));
    }
    // Paints what changed now, as the event loop would shortly.
    void Paint() const { ClientArea()->repaint(); }
    // What the client area shows, one pixel per device pixel.
    QImage Screen() const { return ClientArea()->grab().toImage(); }
    // What the window has put on screen so far, once pending repaints are done: only what
    // it repainted since changed, unlike Screen(), which paints the whole area anew. Read
    // from the window's backing store, one pixel per device pixel.
    QImage Shown() const {
        // Showing a widget posts its repaint from within a posted event.
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        QPaintDevice *store = Win()->backingStore()->paintDevice();
        if (store->devType() != QInternal::Image) {
            ADD_FAILURE() << "the window's backing store is not an image";
            return {};
        }
        const qreal ratio = ClientArea()->devicePixelRatioF();
        const QRect area(ClientArea()->mapTo(Win(), QPoint(0, 0)) * ratio,
                         ClientArea()->size() * ratio);
        return static_cast<QImage *>(store)->copy(area).convertToFormat(QImage::Format_RGB32);
    }

    // Scrolled, the window puts each card where it belongs: the part of the client area in
    // view, as the window has put it on screen, is what painting the area anew gives.
    void ExpectScrolledStepsInPlace() {
        Win()->resize(200, 150);
        QApplication::processEvents();
        Win()->horizontalScrollBar()->setValue(30);
        Win()->verticalScrollBar()->setValue(60);
        const qreal ratio = ClientArea()->devicePixelRatioF();
        const QRect inView(ClientArea()->mapFrom(Win()->viewport(), QPoint(0, 0)) * ratio,
                           Win()->viewport()->size() * ratio);
        ASSERT_EQ(inView.topLeft(), QPoint(30, 60) * ratio);
        for (int press = 1; press <= 3; ++press) {
            SCOPED_TRACE("press " + std::to_string(press));
            form->Button1Click();
            EXPECT_EQ(Shown().copy(inView),
                      Screen().convertToFormat(QImage::Format_RGB32).copy(inView));
        }
    }

#ifdef DJPEG
    // A part of the client area, in device pixels, that must show what the cards give.
    struct Part {
        const char *name;
        QRect rect;
    };
    // The client area shows the visible cards (lowest first) as djpeg decodes their files,
    // each 1:1 in device pixels from its design area's top-left (scaled) and cut at the
    // area's edges, and the background elsewhere; pixels under a visible button or label
    // are not compared. The top card's kept part, the row below it, the column right of
    // it and the parts given are counted on their own: each must be compared and right.
    // What painting the area anew gives, what the window has put on screen once it is shown,
    // and at the design scale what Qt draws where the window cannot write into the image it
    // paints on (here a recording, replayed): all must be right.
    void ExpectScreenShows(const std::vector<int> &cards, const std::vector<Part> &parts = {}) {
        {
            SCOPED_TRACE("painted anew");
            ExpectImageShows(Screen(), cards, parts);
        }
        if (Win()->isVisible()) {
            SCOPED_TRACE("as shown");
            ExpectImageShows(Shown(), cards, parts);
        }
        if (ClientArea()->devicePixelRatioF() == 1.0) {
            SCOPED_TRACE("drawn by Qt");
            ExpectImageShows(DrawnByQt(), cards, parts);
        }
    }
    QImage DrawnByQt() const {
        QPicture recording;
        ClientArea()->render(&recording, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        QImage image(ClientArea()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta); // left wherever nothing was drawn
        QPainter(&image).drawPicture(0, 0, recording);
        return image;
    }
    void ExpectImageShows(const QImage &screen, const std::vector<int> &cards,
                          const std::vector<Part> &parts) {
        ASSERT_FALSE(cards.empty());
        const int scale = qRound(ClientArea()->devicePixelRatioF());
        const QRgb background = ClientArea()->palette().color(QPalette::Window).rgb();
        QRegion covered;
        for (QWidget *w : ClientArea()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                covered += QRect(w->geometry().topLeft() * scale, w->geometry().size() * scale);
        struct Drawn {
            QRect kept;
            const QImage *picture;
        };
        std::vector<Drawn> drawn; // highest first
        for (auto k = cards.rbegin(); k != cards.rend(); ++k) {
            const QImage &picture = ReferenceCard(*k);
            ASSERT_FALSE(picture.isNull()) << "djpeg of card " << *k;
            const std::string name = "Image" + std::to_string(*k);
            for (const TForm1::ComponentRow &row : TForm1::Design)
                if (row.design.name == name) {
                    const TComponentDesign &d = row.design;
                    const QRect area(d.left * scale, d.top * scale, d.width * scale,
                                     d.height * scale);
                    drawn.push_back({QRect(area.topLeft(), picture.size()) & area, &picture});
                }
        }
        ASSERT_EQ(drawn.size(), cards.size());
        auto expected = [&](QPoint at) {
            for (const Drawn &d : drawn)
                if (d.kept.contains(at))
                    return d.picture->pixel(at - d.kept.topLeft());
            return background;
        };
        auto expect = [&](const std::string &what, QRect part) {
            int wrong = 0, compared = 0;
            part &= screen.rect();
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    if (!covered.contains(QPoint(x, y))) {
                        ++compared;
                        wrong += screen.pixel(x, y) != expected({x, y});
                    }
            EXPECT_GT(compared, 0) << what;
            EXPECT_EQ(wrong, 0) << what << ": of " << compared << " pixels";
        };
        const QRect top = drawn.front().kept;
        const std::string card = "card " + std::to_string(cards.back());
        expect("the client area", screen.rect());
        expect(card + "'s kept part", top);
        expect("the row below " + card, {top.left(), top.bottom() + 1, top.width(), 1});
        expect("the column right of " + card, {top.right() + 1, top.top(), 1, top.height()});
        for (const Part &p : parts)
            expect(p.name, p.rect);
    }
    // Steps twice through the stack from start, checking after each press that its card
    // alone shows: 1..32, press 33 keeps 32, 34..65 show 1..32, 66 keeps 32.
    void ExpectTwoRoundsOfSteps() {
        for (int press = 1; press <= 66; ++press) {
            form->Button1Click();
            Paint();
            const int card = press <= 33 ? std::min(press, 32) : std::min(press - 33, 32);
            SCOPED_TRACE("press " + std::to_string(press) + ", card " + std::to_string(card));
            ExpectScreenShows({card});
        }
    }
#endif

protected:
    // The window as the program makes it, its timer running.
    void Create() {
        ProgramState = {};
        form = std::make_unique<TForm1>();
        for (int i = 0; i < trainer::ControlCount; ++i) {
            controls_[static_cast<std::size_t>(i)] = Component(trainer::ControlName({i}));
            ASSERT_NE(controls_[static_cast<std::size_t>(i)], nullptr);
        }
    }

private:
    std::array<TControl *, trainer::ControlCount> controls_{};
};
