// The theme module comes first: it puts the stored theme on the document before anything is drawn.
import "./store/theme";
// The shared sheet before any screen's own rules, which may refine it.
import "./styles/index.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell, StartupGuard } from "./frame";
import {
  watchDragMoves,
  watchEditHistoryKeys,
  watchKeyboardUse,
  watchSecondPresses,
  watchTabRound,
} from "./kit";
import { SCREENS } from "./screens/registry";
import { AppProvider } from "./store";

const root = document.getElementById("root");
if (root === null) throw new Error('the page has no element with the id "root"');

// For the whole page, the start-up guard included: a second press acting only where the first did
// (first, so that nothing else hears a press let go), the ring where the keyboard is, and Tab that
// comes round instead of leaving the page.
watchSecondPresses();
watchKeyboardUse();
watchTabRound();
watchEditHistoryKeys();
watchDragMoves();

createRoot(root).render(
  <StrictMode>
    <StartupGuard>
      <AppProvider>
        <AppShell screens={SCREENS} />
      </AppProvider>
    </StartupGuard>
  </StrictMode>,
);
