// What the user waits for once the window is up, each against a floor run in the same
// process, the two alternating round by round:
//   step/*           one press of "suivant" and the repaint it causes, pictures decoded,
//                    against the card floor widget;
//   first_display/*  decoding a card picture and painting it the first time.
// Run on the offscreen platform. Read the per-item time (1 / items_per_second).
#include "CardFloor.h"
#include "CardPictures.h"
#include "Jpeg.h"
#include "Settle.h"
#include "Unit1.h"
#include "qt/Form.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// --- step -------------------------------------------------------------------------------

// Counts the paint events a widget gets: the timed loops check with it that every press
// really repainted, within the loop, what it changed.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the timed presses; each press must repaint one of the widgets once.
template <class Press>
void TimePresses(benchmark::State &state, const QList<QWidget *> &pictures, Press press) {
    PaintCounter counter;
    for (QWidget *picture : pictures)
        picture->installEventFilter(&counter);
    for (auto _ : state) {
        press();
        QApplication::processEvents();
    }
    for (QWidget *picture : pictures)
        picture->removeEventFilter(&counter);
    if (counter.paints != state.iterations())
        state.SkipWithError("a press did not repaint within its turn of the event loop");
    state.SetItemsProcessed(state.iterations());
}

// Both windows live until main ends, before the application object goes.
std::unique_ptr<TForm1> programWindow;

TForm1 &WarmForm() {
    if (!programWindow) {
        ProgramState = {};
        programWindow = std::make_unique<TForm1>();
        vcl::qt::Window(programWindow->Native())->show();
        Settle();
        // Every press once round the stack, so that every picture is decoded.
        for (int press = 1; press <= 33; ++press) {
            programWindow->Button1Click();
            Settle();
        }
    }
    return *programWindow;
}

void StepProgram(benchmark::State &state) {
    TForm1 &form = WarmForm();
    // The pictures are windowless: the client area paints them.
    TimePresses(state, {vcl::qt::Window(form.Native())->Client()}, [&form] {
        // The press after card 32 only wraps the position and shows nothing; from 0
        // instead, every timed press shows a card and hides the one before.
        if (ProgramState.StackPosition == 32)
            ProgramState.StackPosition = 0;
        form.Button1Click();
    });
}

// The floor: one plain widget holding the 32 decoded cards, showing the next at each press.
struct CardFloorWindow {
    QWidget window;
    CardFloor *cards = new CardFloor(&window);
    CardFloorWindow() {
        window.setAutoFillBackground(true);
        window.resize(334, 396);
        window.show();
        Settle();
    }
};

std::unique_ptr<CardFloorWindow> cardFloorWindow;

void StepFloor(benchmark::State &state) {
    if (!cardFloorWindow)
        cardFloorWindow = std::make_unique<CardFloorWindow>();
    CardFloor *cards = cardFloorWindow->cards;
    TimePresses(state, {cards}, [cards] { cards->ShowNext(); });
}

// --- first display ----------------------------------------------------------------------

struct Card {
    std::span<const std::uint8_t> stream;
    QImage canvas; // of the picture's size, as the window's backing store would be
};

std::vector<Card> &Cards() {
    static std::vector<Card> cards = [] {
        std::vector<Card> all;
        for (const auto &picture : cards::Pictures) {
            const TSize size = std::get<TSize>(TJPEGImage::ReadSize(picture));
            all.push_back({picture, QImage(size.width, size.height, QImage::Format_RGB32)});
        }
        return all;
    }();
    return cards;
}

void FirstDisplayProgram(benchmark::State &state) {
    std::vector<Card> &cards = Cards();
    std::vector<std::unique_ptr<TJPEGImage>> pictures;
    pictures.reserve(cards.size());
    for (auto _ : state) {
        for (Card &card : cards) {
            pictures.push_back(std::make_unique<TJPEGImage>(card.stream));
            std::optional<std::string> error;
            const TBitmap *bitmap = pictures.back()->Bitmap(error, std::nullopt);
            if (!bitmap) {
                state.SkipWithError("a card picture did not decode");
                break;
            }
            // Drawn as the window draws it where it paints on an image (X11, Wayland,
            // offscreen): row by row into that image.
            for (int y = 0; y < bitmap->height; ++y)
                std::copy_n(bitmap->pixels.data() + static_cast<std::size_t>(y) * bitmap->width,
                            bitmap->width, reinterpret_cast<QRgb *>(card.canvas.scanLine(y)));
        }
        benchmark::ClobberMemory();
        // The program keeps its pictures: freeing them is not what the user waits for.
        state.PauseTiming();
        pictures.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cards.size()));
}

// libjpeg with the program's settings, each picture into a buffer of its own that is
// kept, as the program keeps its bitmaps (both sides get fresh memory alike), then that
// buffer copied once, row by row, into the image of the picture's size: the least that a
// program which keeps its picture and shows it must do.
void FirstDisplayFloor(benchmark::State &state) {
    std::vector<Card> &cards = Cards();
    std::vector<std::unique_ptr<unsigned char[]>> buffers;
    buffers.reserve(cards.size());
    for (auto _ : state) {
        for (Card &card : cards) {
            jpeg_decompress_struct cinfo;
            jpeg_error_mgr errors;
            cinfo.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&cinfo);
            jpeg_mem_src(&cinfo, card.stream.data(),
                         static_cast<unsigned long>(card.stream.size()));
            jpeg_read_header(&cinfo, TRUE);
            cinfo.out_color_space = JCS_EXT_BGRX;
            cinfo.dct_method = JDCT_FLOAT;
            cinfo.scale_num = cinfo.scale_denom = 1;
            jpeg_start_decompress(&cinfo);
            const std::size_t stride = cinfo.output_width * 4;
            buffers.emplace_back(new unsigned char[stride * cinfo.output_height]);
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row = buffers.back().get() + stride * cinfo.output_scanline;
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
            jpeg_finish_decompress(&cinfo);
            for (JDIMENSION y = 0; y < cinfo.output_height; ++y)
                std::copy_n(buffers.back().get() + stride * y, stride,
                            card.canvas.scanLine(static_cast<int>(y)));
            jpeg_destroy_decompress(&cinfo);
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        buffers.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cards.size()));
}

} // namespace

// Usage: bench_inprocess [ROUNDS] [Google Benchmark options]
int main(int argc, char **argv) {
    int rounds = 15;
    if (argc > 1 && argv[1][0] != '-') {
        rounds = std::atoi(argv[1]);
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    // A picture shown the first time gets fresh memory in the program. Pinned at its
    // default, malloc's threshold maps every bitmap and buffer anew, on both sides,
    // instead of each getting whatever the heap happens to have kept from the last round.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QApplication app(argc, argv);
    struct Kind {
        const char *name;
        void (*run)(benchmark::State &);
    };
    struct Figure {
        const char *name;
        std::vector<Kind> kinds;
    };
    const Figure figures[] = {
        {"step", {{"program", StepProgram}, {"floor", StepFloor}}},
        {"first_display", {{"program", FirstDisplayProgram}, {"floor", FirstDisplayFloor}}}};
    for (const Figure &figure : figures)
        for (int round = 1; round <= rounds; ++round)
            for (const Kind &kind : figure.kinds)
                benchmark::RegisterBenchmark(
                    (std::string(figure.name) + "/" + kind.name + "/round:" + std::to_string(round))
                        .c_str(),
                    kind.run)
                    ->UseRealTime()
                    ->MinTime(0.1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    programWindow.reset();
    cardFloorWindow.reset();
    return 0;
}
