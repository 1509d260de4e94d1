// Reads page-files.txt, the one list of the page's built file names, for the build and the
// browser tests.
import { readFileSync } from "node:fs";

const LIST = new URL("./page-files.txt", import.meta.url);

// [{ path: "fonts/Sora-Light.ttf", from: "@expo-google-fonts/…" | undefined }, …] in the list's order.
export function readPageFiles() {
  return readFileSync(LIST, "utf8")
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "" && !line.startsWith("#"))
    .map((line) => {
      const [path, from] = line.split(/\s+/);
      return { path, from };
    });
}

// The one listed file whose name ends with `extension` (".js", ".css").
export function onlyFileEnding(extension) {
  const found = readPageFiles().filter((f) => f.path.endsWith(extension));
  if (found.length !== 1) throw new Error(`page-files.txt lists ${found.length} files ending with ${extension}`);
  return found[0].path;
}
