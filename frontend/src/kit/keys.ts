// The name of the key an event reports, the same in every engine the page runs in. The program's
// own window (WebKitGTK) reports Shift+Tab as the key "Unidentified" (GTK turns it into another key
// symbol, which WebKit has no name for); its `code` still says which key was pressed.
const BY_CODE: Record<string, string> = {
  Tab: "Tab",
  Escape: "Escape",
  Enter: "Enter",
  NumpadEnter: "Enter",
  Space: " ",
};

const BY_KEY_CODE: Record<number, string> = { 9: "Tab", 13: "Enter", 27: "Escape", 32: " " };

export function keyOf(event: Pick<KeyboardEvent, "key" | "code"> & { keyCode?: number }): string {
  if (event.key !== "Unidentified" && event.key !== "") return event.key;
  return (
    BY_CODE[event.code] ?? (event.keyCode !== undefined ? BY_KEY_CODE[event.keyCode] : undefined) ?? event.key
  );
}
