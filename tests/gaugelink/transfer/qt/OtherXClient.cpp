#include "tests/gaugelink/transfer/qt/OtherXClient.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace transfertest {

namespace {

xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

}  // namespace

OtherXClient::OtherXClient() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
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
    if (!reply) return pixels;
    // A screen of depth 24 holds each pixel in 32 bits, blue first.
    const std::uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    if (reply->depth == 24 && length == r.width * r.height * 4) {
        for (int i = 0; i < r.width * r.height; ++i)
            pixels.push_back(data[4 * i] | (data[4 * i + 1] << 8) | (data[4 * i + 2] << 16));
    }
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
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    xcb_destroy_window(connection, cover);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace transfertest
