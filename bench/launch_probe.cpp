// Starts a program and measures, under a running window manager, how long it takes until
// its first window is on the screen with its contents drawn, and the program's peak memory
// by then.
//   launch_probe PROGRAM [ARGS...]   prints: <milliseconds> <peak resident kB>
//
// A window is shown once it holds the program's drawing: at the first change of its
// contents after which it holds more than one colour. Being mapped is not enough: the
// server first fills a new window with its background colour, and a program may map an
// empty window and do the work its contents need (the font set-up for its texts, say) only
// afterwards.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

std::vector<xcb_window_t> windowList(xcb_connection_t* c, xcb_window_t root, xcb_atom_t list)
{
    std::vector<xcb_window_t> windows;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (reply) {
        const auto* data = static_cast<xcb_window_t*>(xcb_get_property_value(reply));
        windows.assign(data, data + xcb_get_property_value_length(reply) / 4);
        free(reply);
    }
    return windows;
}

bool ownedBy(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    bool ours = false;
    if (reply && xcb_get_property_value_length(reply) == 4)
        ours = *static_cast<uint32_t*>(xcb_get_property_value(reply)) == uint32_t(pid);
    free(reply);
    return ours;
}

// The window manager lists a window when the program asks for it to be mapped, before it
// can be exposed and drawn into: watching its damage from then on sees the first drawing.
xcb_window_t waitForWindow(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList,
                           xcb_atom_t pidAtom, pid_t pid, double start)
{
    while (nowMs() - start < 30000) {
        for (xcb_window_t window : windowList(c, root, clientList))
            if (ownedBy(c, window, pidAtom, pid))
                return window;
        usleep(200);
    }
    return XCB_WINDOW_NONE;
}

// Whether the window's pixels are not all of one colour.
bool holdsADrawing(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return false;
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          geometry->width, geometry->height, ~0u),
                            nullptr);
    free(geometry);
    if (!image)
        return false;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    const int count = xcb_get_image_data_length(image) / 4;
    bool varied = false;
    for (int i = 1; i < count && !varied; ++i)
        varied = pixels[i] != pixels[0];
    free(image);
    return varied;
}

// The time of the first change of the window's contents after which it holds a drawing.
double waitForDrawing(xcb_connection_t* c, xcb_window_t window, uint8_t damageEvent, double start)
{
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c);
    while (nowMs() - start < 30000) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool changed = (event->response_type & 0x7f) == damageEvent + XCB_DAMAGE_NOTIFY;
            free(event);
            if (!changed)
                continue;
            const double at = nowMs() - start;
            // The next change is reported once this one is taken off.
            xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
            if (holdsADrawing(c, window))
                return at;
        }
        if (xcb_connection_has_error(c))
            return -1;
        usleep(200);
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: launch_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "launch_probe: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_query_extension_reply_t* damageExtension = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExtension || !damageExtension->present) {
        fprintf(stderr, "launch_probe: the X server reports no damage\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));

    const double start = nowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        perror("launch_probe");
        return 2;
    }
    double shown = -1;
    const xcb_window_t window = waitForWindow(c, root, clientList, pidAtom, pid, start);
    if (window != XCB_WINDOW_NONE && waitForDrawing(c, window, damageExtension->first_event, start))
        shown = nowMs() - start;
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    xcb_disconnect(c);
    if (shown < 0) {
        fprintf(stderr, "launch_probe: no window was drawn\n");
        return 1;
    }
    printf("%.1f %ld\n", shown, usage.ru_maxrss);
    return 0;
}
