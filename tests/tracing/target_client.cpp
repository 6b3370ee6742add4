// Another program's window for the tracing-paper test: a plain X11 client with
// a title and, when asked, an opacity of its own. Prints its window id and runs
// until it is killed or its connection ends.
//   target_client TITLE X Y W H [OPACITY]
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: target_client TITLE X Y W H [OPACITY]\n");
        return 2;
    }
    int screenNo = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "target_client: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNo; ++i) xcb_screen_next(&it);
    xcb_screen_t* s = it.data;

    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {0x3060a0u, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, int16_t(std::atoi(argv[2])), int16_t(std::atoi(argv[3])),
                      uint16_t(std::atoi(argv[4])), uint16_t(std::atoi(argv[5])), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string title = argv[1];
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(title.size()),
                        title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8,
                        uint32_t(title.size()), title.data());
    if (argc > 6) {
        const uint32_t opacity = uint32_t(std::strtoul(argv[6], nullptr, 0));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1,
                            &opacity);
    }
    xcb_map_window(c, w);
    xcb_flush(c);
    // Mapped and drawn before the test goes on.
    for (xcb_generic_event_t* e; (e = xcb_wait_for_event(c));) {
        const bool exposed = (e->response_type & 0x7f) == XCB_EXPOSE;
        std::free(e);
        if (exposed) break;
    }
    std::printf("window 0x%x\n", w);
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) std::free(e);
    xcb_disconnect(c);
    return 0;
}
