/*
 * Asks the X server for the profile bytes on the root window and turns them into the colour space
 * the preview is converted to. Each step of the query that yields nothing gives an empty result
 * instead of an error, and DisplayColorSpace then settles on sRGB if no valid colour space comes
 * out.
 */
#include "ui/DisplayProfile.h"

#include "color/ColorTransform.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorvix::ui {

std::vector<uint8_t> RootWindowProfile() {
  const auto *x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The connection belongs to Qt and is only borrowed here, so it must not be closed.
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection)
    return {};
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen)
    return {};
  static const char kName[] = "_ICC_PROFILE";
  // The 1 asks only for an atom that already exists, so the query doesn't create the name on the
  // server. The length leaves out the closing zero: 13 - 1 = 12 characters. XCB replies are
  // allocated with malloc, hence std::free.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 1, uint16_t(sizeof(kName) - 1), kName), nullptr),
      &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE)
    return {};
  // Profiles are a few kilobytes; 4 MB (the length is counted in 32-bit units) is plenty.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, screen->root, atom->atom,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20),
                             nullptr),
      &std::free);
  // Format 8 means the property is a run of bytes. A property that isn't set comes back with
  // format 0 and ends here too.
  if (!reply || reply->format != 8)
    return {};
  const auto *bytes = static_cast<const uint8_t *>(xcb_get_property_value(reply.get()));
  const int length = xcb_get_property_value_length(reply.get());
  if (!bytes || length <= 0)
    return {};
  // Copied out because the reply, which owns the bytes, is freed on return.
  return std::vector<uint8_t>(bytes, bytes + length);
}

const QColorSpace &DisplayColorSpace() {
  // The lambda runs on the first call only, so a profile published later isn't noticed until the
  // program restarts.
  static const QColorSpace display = [] {
    const QColorSpace published = color::ProfileColorSpace(RootWindowProfile());
    return published.isValid() ? published : QColorSpace(QColorSpace::SRgb);
  }();
  return display;
}

} // namespace quorvix::ui
