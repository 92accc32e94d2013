// The limit for any X client showing a press: plain Xlib, the 32 cards decoded with
// libjpeg into shared-memory images at start, and at each Return the next card put with
// XShmPutImage and what it leaves of the old one filled with the background.
#include "CardLayout.h"
#include "CardPictures.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

[[noreturn]] void Fail(const char *why) {
    std::fprintf(stderr, "xlib_floor: %s\n", why);
    std::exit(1);
}

struct Card {
    XImage *image = nullptr;
    XShmSegmentInfo segment{};
};

// The program's decoder settings: full scale, float IDCT, 32-bit BGRX as the server's
// 24-bit TrueColor visual takes it.
// The image keeps a pointer to the card's segment, so the card must not move.
void Decode(Display *display, Visual *visual, int k, Card &card) {
    const auto &jpeg = cards::Pictures[static_cast<std::size_t>(k - 1)];
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&cinfo);
    card.image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &card.segment,
                                 cinfo.output_width, cinfo.output_height);
    if (!card.image || card.image->bits_per_pixel != 32)
        Fail("no 32-bit shared-memory image");
    const std::size_t bytes =
        static_cast<std::size_t>(card.image->bytes_per_line) * cinfo.output_height;
    card.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (card.segment.shmid < 0)
        Fail("no shared memory");
    card.segment.shmaddr = card.image->data =
        static_cast<char *>(shmat(card.segment.shmid, nullptr, 0));
    card.segment.readOnly = True;
    if (!XShmAttach(display, &card.segment))
        Fail("the server cannot attach the shared memory");
    // Marked for removal once both sides are attached, so that it goes when they detach:
    // the benchmark ends this program with a signal, and a segment left would stay until
    // the machine restarts, until none can be made.
    XSync(display, False);
    shmctl(card.segment.shmid, IPC_RMID, nullptr);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(card.image->data) +
                       static_cast<std::size_t>(card.image->bytes_per_line) * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

// What of rectangle a lies outside rectangle b: up to four rectangles.
std::vector<XRectangle> Outside(const CardRect &a, const CardRect &b) {
    std::vector<XRectangle> parts;
    auto add = [&parts](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            parts.push_back({static_cast<short>(x), static_cast<short>(y),
                             static_cast<unsigned short>(w), static_cast<unsigned short>(h)});
    };
    const int top = std::max(a.y, b.y), bottom = std::min(a.y + a.height, b.y + b.height);
    add(a.x, a.y, a.width, std::min(b.y, a.y + a.height) - a.y);                      // above b
    add(a.x, std::max(bottom, a.y), a.width, a.y + a.height - std::max(bottom, a.y)); // below
    if (bottom > top) {
        add(a.x, top, std::min(b.x, a.x + a.width) - a.x, bottom - top); // left of b
        const int right = std::max(b.x + b.width, a.x);
        add(right, top, a.x + a.width - right, bottom - top); // right of b
    }
    return parts;
}

} // namespace

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        Fail("cannot open the display");
    if (!XShmQueryExtension(display))
        Fail("the server has no MIT-SHM extension");
    const int screen = DefaultScreen(display);
    XVisualInfo visual;
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &visual))
        Fail("no 24-bit TrueColor visual");
    std::array<Card, 32> cards;
    for (int k = 1; k <= 32; ++k)
        Decode(display, visual.visual, k, cards[static_cast<std::size_t>(k - 1)]);

    const unsigned long background = 0xefefef;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = background;
    attributes.colormap = DefaultColormap(display, screen);
    attributes.event_mask = KeyPressMask | ExposureMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, 334, 396, 0, 24, InputOutput,
                      visual.visual, CWBackPixel | CWColormap | CWEventMask, &attributes);
    XStoreName(display, window, "xlib_floor");
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, background);
    XMapWindow(display, window);

    const KeyCode enter = XKeysymToKeycode(display, XK_Return);
    int current = 0;
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type != KeyPress || event.xkey.keycode != enter)
            continue;
        const int next = current % 32 + 1;
        const CardRect shown = CardAt(next);
        const Card &card = cards[static_cast<std::size_t>(next - 1)];
        XShmPutImage(display, window, gc, card.image, 0, 0, shown.x, shown.y,
                     static_cast<unsigned>(shown.width), static_cast<unsigned>(shown.height),
                     False);
        if (current) {
            std::vector<XRectangle> left = Outside(CardAt(current), shown);
            if (!left.empty())
                XFillRectangles(display, window, gc, left.data(), static_cast<int>(left.size()));
        }
        XFlush(display);
        current = next;
    }
}
