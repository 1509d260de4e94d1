import { Fragment, useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import {
  DiscardQuestion,
  LeaveGuardContext,
  Notification,
  Spinner,
  classNames,
  firstControlPlace,
  returnFocus,
  useDiscardGuard,
  useFocusInView,
  useFocusKeeper,
  useKeepPlace,
} from "../kit";
import { useApp } from "../store";
import { AppLogo } from "./AppLogo";
import {
  NAV_ITEMS,
  SETTINGS_ITEM,
  consumeNav,
  initialNavState,
  navigate,
  screenKey,
  shownView,
} from "./navigation";
import type { ConsumeNav, NavItem, NavigateTo } from "./navigation";
import type { ScreenTable } from "../shared/navigation";
import { TwiceAMonthPrompt } from "./TwiceAMonth";
import { UpdateCheck } from "./UpdateCheck";
import { VersionBadge } from "./VersionBadge";

interface NoticeHolder {
  __TALLYROOST__?: { notice?: unknown };
}

// The sentence the program leaves for the page after it had to load the page again.
function programNotice(): string | null {
  const notice = (window as NoticeHolder).__TALLYROOST__?.notice;
  return typeof notice === "string" && notice !== "" ? notice : null;
}

function BootScreen() {
  return (
    <div className="boot-screen">
      <div className="boot-inner">
        <AppLogo className="boot-logo" />
        <Spinner size="lg" />
      </div>
    </div>
  );
}

function NavButton({ item, active, onGo }: { item: NavItem; active: boolean; onGo: NavigateTo }) {
  return (
    <button
      type="button"
      className={classNames("nav-item", active && "nav-active")}
      aria-current={active ? "page" : undefined}
      onClick={() => onGo(item.id)}
    >
      <span className="nav-icon" aria-hidden="true">
        {item.icon}
      </span>
      <span className="nav-label">{item.label}</span>
    </button>
  );
}

// Everything around the screens: the boot screen, the sidebar, the shown screen, the notice and
// the questions asked once at start.
export function AppShell({ screens }: { screens: ScreenTable }) {
  const { loading, activeView, setView, notification, notify } = useApp();
  const [nav, setNav] = useState(initialNavState);
  const [ready, setReady] = useState(false);

  const main = useRef<HTMLElement>(null);
  // Going to another screen first asks about a name typed in a form of the shown screen; "Keep
  // editing" goes back to a control of the screen, never to the sidebar.
  const { guard: leaving, answer: leaveAnswer } = useDiscardGuard(false, main);
  const navigateTo = useCallback<NavigateTo>(
    (view, params = {}) =>
      leaving.close(() => {
        setNav((state) => navigate(state, view, params));
        setView(view);
      }),
    [setView, leaving],
  );
  const consume = useCallback<ConsumeNav>(
    (view, name) => setNav((state) => consumeNav(state, view, name)),
    [],
  );
  const settle = useCallback(() => setReady(true), []);
  useFocusKeeper();
  useFocusInView();
  useKeepPlace();

  // A screen shown in place of the one whose control had the focus (such as the welcome's "Add
  // your first account") gives it to its own first control, rather than to the page's body.
  const shownKey = loading ? null : screenKey(shownView(activeView), nav);
  const lastKey = useRef(shownKey);
  useEffect(() => {
    const before = lastKey.current;
    lastKey.current = shownKey;
    if (before === null || shownKey === null || before === shownKey || main.current === null) return;
    returnFocus(firstControlPlace(main.current));
  }, [shownKey]);
  // Another screen opens at its top, not where the last one was scrolled to. Before the screen's
  // own effects, so a screen that brings a part of itself into view (Settings' versions) still can.
  useLayoutEffect(() => {
    if (main.current !== null) main.current.scrollTop = 0;
  }, [shownKey]);

  // Set while rendering, so a screen can navigate from its very first effect.
  window.__navigateTo = navigateTo;
  window.__consumeNav = consume;

  const noticeShown = useRef(false);
  useEffect(() => {
    if (loading || noticeShown.current) return;
    noticeShown.current = true;
    const notice = programNotice();
    if (notice !== null) notify(notice, "error");
  }, [loading, notify]);

  if (loading) return <BootScreen />;

  const view = shownView(activeView);
  const screen = screens[view]({ params: nav.params[view] ?? {}, navigateTo });

  return (
    <div className="app-shell">
      <nav className="sidebar">
        <div className="sidebar-logo">
          <AppLogo />
          <VersionBadge onOpen={() => navigateTo("settings", { section: "versions" })} />
        </div>
        <ul className="nav-list">
          {NAV_ITEMS.map((item) => (
            <li key={item.id}>
              <NavButton item={item} active={item.id === activeView} onGo={navigateTo} />
            </li>
          ))}
        </ul>
        <div className="sidebar-footer">
          <NavButton item={SETTINGS_ITEM} active={activeView === SETTINGS_ITEM.id} onGo={navigateTo} />
        </div>
      </nav>
      <main className="main-content" ref={main}>
        <LeaveGuardContext.Provider value={leaving}>
          <Fragment key={screenKey(view, nav)}>{screen}</Fragment>
        </LeaveGuardContext.Provider>
      </main>
      {leaveAnswer !== null && <DiscardQuestion answer={leaveAnswer} />}
      {notification && <Notification message={notification.message} kind={notification.kind} />}
      {/* The questions at start open by themselves; closed, they give the focus to the screen. */}
      <UpdateCheck onSettled={settle} returnTo={main} />
      <TwiceAMonthPrompt ready={ready} returnTo={main} />
    </div>
  );
}
