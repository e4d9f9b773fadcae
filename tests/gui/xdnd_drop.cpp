// Drops files on a window as a file manager does, through the X drag-and-drop
// protocol (version 5): enter, position over the window's middle, drop, then
// the text/uri-list handed over through the XdndSelection selection.
//   xdnd_drop WINDOW-ID URI...
// Exits 0 once the target says it finished and accepted the drop; 1 with a
// message when it refuses or does not answer within a few seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Sent in the top byte of XdndEnter's second word. From version 5 on, XdndFinished also reports in
// its bit 0 whether the drop was taken.
constexpr long kXdndVersion = 5;
constexpr int kAnswerSeconds = 10;

struct Atoms {
    Atom enter, position, status, drop, finished, selection, actionCopy, uriList;
};

Display* display;
Atoms atoms;

// Format 32 carries the five longs. With no event mask, XSendEvent delivers to the client that
// created the target window, and the flush sends the message before the caller waits.
void sendClientMessage(Window target, Atom type, const long (&data)[5]) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// A server time stamp: the protocol's selection and drop carry one.
Time serverTime(Window window) {
    XSelectInput(display, window, PropertyChangeMask);
    unsigned char nothing = 0;
    // A zero-length append leaves the name unchanged but still makes the server send
    // PropertyNotify with its time. The input mask must be set first, or no event comes.
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    do {
        // Blocks until that event; any other event before it is discarded.
        XNextEvent(display, &event);
    } while (event.type != PropertyNotify);
    return event.xproperty.time;
}

// Hands the uri-list to whoever converts the selection.
void answerSelectionRequest(const XSelectionRequestEvent& request, const std::string& uriList) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // A reply with property None tells the requestor the conversion was refused, as it is for any
    // target but text/uri-list.
    reply.xselection.property = None;
    if (request.target == atoms.uriList) {
        // A requestor that named no property gets the target atom used as the property.
        Atom property = request.property != None ? request.property : request.target;
        XChangeProperty(display, request.requestor, property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uriList.data()), int(uriList.size()));
        reply.xselection.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW-ID URI...\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xdnd_drop: cannot open the display\n");
        return 1;
    }
    // Base 0 accepts decimal, 0x hexadecimal or leading-0 octal ids; text that is no number gives
    // window 0.
    const Window target = Window(std::strtoul(argv[1], nullptr, 0));
    std::string uriList;
    // Each URI goes on its own line, ended by CR LF as text/uri-list lines are.
    for (int i = 2; i < argc; ++i) uriList += std::string(argv[i]) + "\r\n";
    atoms = {XInternAtom(display, "XdndEnter", False),
             XInternAtom(display, "XdndPosition", False), XInternAtom(display, "XdndStatus", False),
             XInternAtom(display, "XdndDrop", False),     XInternAtom(display, "XdndFinished", False),
             XInternAtom(display, "XdndSelection", False), XInternAtom(display, "XdndActionCopy", False),
             XInternAtom(display, "text/uri-list", False)};

    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The selection ownership, the position and the drop all carry this same server time rather
    // than CurrentTime. A conversion made at the drop's time therefore falls within the ownership.
    const Time now = serverTime(source);
    XSetSelectionOwner(display, atoms.selection, source, now);

    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, target, &attributes)) {
        std::fprintf(stderr, "xdnd_drop: no window %s\n", argv[1]);
        return 1;
    }
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2,
                          &rootX, &rootY, &child);

    // The version goes in bits 24-31 and bit 0 stays clear, so the only offered type is the one in
    // the third word.
    sendClientMessage(target, atoms.enter, {long(source), kXdndVersion << 24, long(atoms.uriList), 0, 0});
    // x goes in the high 16 bits and y in the low: root (300, 200) packs to 0x012C00C8.
    sendClientMessage(target, atoms.position,
                      {long(source), 0, (long(rootX) << 16) | long(rootY), long(now), long(atoms.actionCopy)});
    bool dropped = false;
    const std::time_t deadline = std::time(nullptr) + kAnswerSeconds;
    while (std::time(nullptr) < deadline) {
        // Polls with 20 ms sleeps instead of blocking in XNextEvent, so the deadline is checked
        // even when nothing arrives.
        if (!XPending(display)) {
            struct timespec rest = {0, 20 * 1000 * 1000};
            nanosleep(&rest, nullptr);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            // The target converts XdndSelection after the drop, and the uri-list is handed over
            // from here.
            answerSelectionRequest(event.xselectionrequest, uriList);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
            if (!(event.xclient.data.l[1] & 1)) {
                std::fprintf(stderr, "xdnd_drop: the window refuses the drop\n");
                return 1;
            }
            sendClientMessage(target, atoms.drop, {long(source), 0, long(now), 0, 0});
            dropped = true;
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            // Before version 5, XdndFinished carries no accept bit, so any finish would count as
            // accepted.
            const bool accepted = kXdndVersion < 5 || (event.xclient.data.l[1] & 1);
            if (!accepted) std::fprintf(stderr, "xdnd_drop: the window did not take the files\n");
            XCloseDisplay(display);
            return accepted ? 0 : 1;
        }
    }
    std::fprintf(stderr, "xdnd_drop: no answer from the window (%s)\n", dropped ? "after the drop" : "to the position");
    return 1;
}
