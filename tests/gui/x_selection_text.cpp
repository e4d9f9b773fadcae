// Prints the text of an X selection (CLIPBOARD unless named) on standard
// output, as a user pasting it would get it: asked for as UTF8_STRING, large
// texts through the incremental transfer.
//   x_selection_text [SELECTION]
// Exits 1 with a message when nobody owns the selection or no text comes
// within a few seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr int kAnswerSeconds = 10;

Display* display;

// The next event of the type for window, or false when none comes in time.
bool nextEvent(Window window, int type, XEvent& event) {
    const std::time_t deadline = std::time(nullptr) + kAnswerSeconds;
    while (std::time(nullptr) < deadline) {
        if (XCheckTypedWindowEvent(display, window, type, &event)) return true;
        struct timespec rest = {0, 10 * 1000 * 1000};
        nanosleep(&rest, nullptr);
    }
    return false;
}

// Takes the whole property off the window: its type, and its bytes appended.
Atom takeProperty(Window window, Atom property, std::string& text) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, property, 0, 0x7FFFFFFF, True, AnyPropertyType, &type, &format, &items,
                       &after, &data);
    if (data) {
        text.append(reinterpret_cast<const char*>(data), items * size_t(format / 8));
        XFree(data);
    }
    return type;
}

}  // namespace

int main(int argc, char** argv) {
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_selection_text: cannot open the display\n");
        return 1;
    }
    const Atom selection = XInternAtom(display, argc > 1 ? argv[1] : "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incremental = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "ZORVAN_TEST_SELECTION", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XConvertSelection(display, selection, utf8, property, window, CurrentTime);
    XFlush(display);

    XEvent event;
    if (!nextEvent(window, SelectionNotify, event) || event.xselection.property == None) {
        std::fprintf(stderr, "x_selection_text: no text in the selection\n");
        return 1;
    }
    std::string text;
    if (takeProperty(window, property, text) == incremental) {
        // The owner sends the text in parts, each a new value of the property;
        // an empty part ends it.
        text.clear();
        for (;;) {
            do {
                if (!nextEvent(window, PropertyNotify, event)) {
                    std::fprintf(stderr, "x_selection_text: the incremental transfer stopped\n");
                    return 1;
                }
            } while (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue);
            const size_t before = text.size();
            takeProperty(window, property, text);
            if (text.size() == before) break;
        }
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    XCloseDisplay(display);
    return 0;
}
