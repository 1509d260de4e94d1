#include "desktop/doors/window_keys.h"

#include <gtk/gtk.h>

namespace tr {

namespace {

// Connected after the view's own handler, so it sees only the presses the page sent back unhandled:
// WebKit hands those to the view again, and its handler then passes them on.
gboolean on_unhandled_key(GtkWidget* widget, GdkEventKey* event, gpointer) {
  const char* command = edit_history_command(event->keyval, static_cast<GdkModifierType>(event->state));
  if (command == nullptr) return FALSE;
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(widget), command);
  return TRUE;
}

}  // namespace

const char* edit_history_command(guint keyval, GdkModifierType state) {
  const guint mods = state & gtk_accelerator_get_default_mod_mask();
  const guint key = gdk_keyval_to_lower(keyval);
  if (key == GDK_KEY_z && mods == GDK_CONTROL_MASK) return WEBKIT_EDITING_COMMAND_UNDO;
  if ((key == GDK_KEY_z && mods == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) ||
      (key == GDK_KEY_y && mods == GDK_CONTROL_MASK))
    return WEBKIT_EDITING_COMMAND_REDO;
  return nullptr;
}

void wire_edit_history_keys(WebKitWebView* view) {
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(on_unhandled_key), nullptr);
}

}  // namespace tr
