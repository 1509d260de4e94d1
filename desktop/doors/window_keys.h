// Undo and redo in the page's text fields by the keys a browser gives them. WebKitGTK leaves Ctrl+Z,
// Ctrl+Shift+Z and Ctrl+Y to the program that embeds it.
#pragma once

#include <webkit2/webkit2.h>

namespace tr {

// The editing command a key press stands for (undo or redo), or null for any other key.
const char* edit_history_command(guint keyval, GdkModifierType state);

// Runs undo and redo for those keys when the page leaves them unhandled: the page takes them itself
// outside a text field, so the engine's undo never reaches into a field without the focus.
void wire_edit_history_keys(WebKitWebView* view);

}  // namespace tr
