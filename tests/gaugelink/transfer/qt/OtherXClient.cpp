/*
 * Acts on the X server as a separate program would, over one xcb connection that lasts as long as
 * the object. Without a connection, Grab returns no pixels, CoverFor returns at once and
 * AskToClose returns false. Requests are only queued by xcb, so the methods that change something
 * end with a query whose reply proves the server has handled them. ShowsThePageAgain then compares
 * two grabs, one from before the cover and one from after it.
 */
#include "tests/gaugelink/transfer/qt/OtherXClient.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace transfertest {

namespace {

// Takes the first screen of the server, whatever screen DISPLAY names.
xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request itself fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A window manager runs: the root names its check window.
bool WindowManagerRuns(xcb_connection_t* connection) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, Root(connection),
                         Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    // One 32-bit window id is asked for, so a set property gives 4 bytes and a missing one gives
    // 0.
    const bool runs = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return runs;
}

}  // namespace

OtherXClient::OtherXClient() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that object must still be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
    connection_ = connection;
}

OtherXClient::~OtherXClient() {
    if (connection_) xcb_disconnect(connection_);
}

std::vector<unsigned long> OtherXClient::Grab(const ScreenRect& r) {
    std::vector<unsigned long> pixels;
    xcb_connection_t* connection = connection_;
    if (!connection) return pixels;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(connection),
                      static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                      static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height),
                      ~0u),
        nullptr);
    // The server answers with an error, and so no reply, when the rectangle reaches outside the
    // screen.
    if (!reply) return pixels;
    // A screen of depth 24 holds each pixel in 32 bits, blue first.
    const std::uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    // Another depth or row layout would make the indexing below wrong, so it gives an empty
    // result. A 10 x 2 rectangle must come as 80 bytes.
    if (reply->depth == 24 && length == r.width * r.height * 4) {
        // The bytes 33 22 11 00 (hex) become 0x112233; the fourth byte is dropped.
        for (int i = 0; i < r.width * r.height; ++i)
            pixels.push_back(data[4 * i] | (data[4 * i + 1] << 8) | (data[4 * i + 2] << 16));
    }
    // The pixel data lies inside the reply, so it is freed only after the copy.
    std::free(reply);
    return pixels;
}

void OtherXClient::CoverFor(const ScreenRect& r, int ms) {
    xcb_connection_t* connection = connection_;
    if (!connection) return;
    const xcb_window_t cover = xcb_generate_id(connection);
    // In the order of their mask bits: the background, then override redirect.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(kCoverColour), 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, cover, Root(connection),
                      static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                      static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, cover);
    // The answer to this query means the window is already created and mapped; without it the
    // requests could sit in the output buffer for the whole sleep.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    xcb_destroy_window(connection, cover);
    // Waits until the server has removed the window, so a caller can time the repaint from the
    // return.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool OtherXClient::AskToClose(unsigned long window) {
    xcb_connection_t* connection = connection_;
    if (!connection) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    std::uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    xcb_window_t to = message.window;
    if (WindowManagerRuns(connection)) {
        message.type = Atom(connection, "_NET_CLOSE_WINDOW");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2;  // from a pager or another program acting for the user
        // The message goes to the root with the masks a window manager listens on there, while
        // message.window still names the window to close.
        mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        to = Root(connection);
    } else {
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        message.type = Atom(connection, "WM_PROTOCOLS");
        message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
    }
    if (message.type == XCB_ATOM_NONE) return false;
    xcb_send_event(connection, 0, to, mask, reinterpret_cast<const char*>(&message));
    // Gets the message to the server before the caller can drop the connection. The true below
    // means sent, not that the window has closed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

bool ShowsThePageAgain(const std::vector<unsigned long>& now,
                       const std::vector<unsigned long>& before) {
    // Unequal sizes would read past the end of one grab, and two failed grabs must not count as a
    // match.
    if (now.size() != before.size() || now.empty()) return false;
    std::size_t differing = 0;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        differing += now[i] != before[i] ? 1 : 0;
        covered += now[i] == kCoverColour ? 1 : 0;
    }
    // Whole-number form of "less than 1%": of 40,000 pixels, 399 pass and 400 do not. The second
    // test also rejects two equal grabs that both show the cover.
    return differing * 100 < now.size() && covered * 100 < now.size();
}

}  // namespace transfertest
