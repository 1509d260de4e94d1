// The Harvest screen: named what-if sandboxes over the live plan, each projected on its own and
// compared with the live plan in one chart. It runs its own projections and leaves the app
// store's (the Dashboard's) alone, so nothing done here changes the live forecast.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { FormEvent, KeyboardEvent } from "react";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import type { Bill, IncomeStream, Milestone, Sandbox } from "../../api";
import {
  Button,
  ConfirmDialog,
  DiscardQuestion,
  LongName,
  Spinner,
  TextInput,
  focusAsDrawn,
  keyOf,
  placeOf,
  returnFocus,
  rowButtonName,
  useDiscardGuard,
  useLeaveGuard,
  useMounted,
} from "../../kit";
import { LISTS_NOT_RELOADED, createThen } from "../../shared/createThen";
import { HelpBlock } from "../../shared/help";
import { RangeGroup } from "../../shared/chart";
import { prefs, useApp } from "../../store";
import { HarvestChart } from "./HarvestChart";
import { SandboxEditor } from "./SandboxEditor";
import {
  HARVEST_RANGES,
  UNCOLORED_TITLE,
  chartMilestones,
  colorsToStore,
  copySandboxColor,
  netWorthPoints,
  newSandboxColor,
  panControls,
  sandboxColor,
  sandboxLines,
} from "./harvest";
import type { ChartPoint, SandboxLine } from "./harvest";
import "./harvest.css";

const RANGE_OPTIONS = HARVEST_RANGES.map((r) => ({ value: r.months, label: r.label }));

interface Lists {
  sandboxes: Sandbox[];
  streams: IncomeStream[];
  bills: Bill[];
}

export function HarvestView() {
  const client = useApi();
  const { accounts, notify } = useApp();

  const [sandboxes, setSandboxes] = useState<Sandbox[]>([]);
  const [selected, setSelected] = useState<Sandbox | null>(null);
  const [loading, setLoading] = useState(true);
  const [liveStreams, setLiveStreams] = useState<IncomeStream[]>([]);
  const [liveBills, setLiveBills] = useState<Bill[]>([]);
  const [milestones, setMilestones] = useState<Milestone[]>([]);

  const [newOpen, setNewOpen] = useState(false);
  const [newName, setNewName] = useState("");
  const [renaming, setRenaming] = useState(false);
  const [renameText, setRenameText] = useState("");
  const [copyOpen, setCopyOpen] = useState(false);
  const [copyName, setCopyName] = useState("");
  // The name the copy form offered when it opened: only a name typed over it asks before it goes.
  const [copyOffered, setCopyOffered] = useState("");
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [busy, setBusy] = useState(false);
  // What had the focus when an inline form opened: it gets it back when the form is cancelled.
  const opener = useRef<HTMLElement | null>(null);
  const renameButton = useRef<HTMLButtonElement>(null);
  const selectedButton = useRef<HTMLButtonElement>(null);
  const scenarioList = useRef<HTMLUListElement>(null);
  // A name typed in the "+ New" or the copy form is dropped only once the user says so: on
  // Escape, "Cancel" or leaving the screen (and, for the copy form, a ⧉ that would fill it anew).
  const typedNew = newOpen && newName !== "";
  const typedCopy = copyOpen && copyName !== copyOffered;
  const { guard: newGuard, answer: newAnswer } = useDiscardGuard(typedNew);
  const { guard: copyGuard, answer: copyAnswer } = useDiscardGuard(typedCopy);
  useLeaveGuard(typedNew || typedCopy);
  // The scenario just created, renamed or copied: its entry in the list takes the focus once it is
  // drawn, as the form that had the focus is gone by then.
  const [focusEntry, setFocusEntry] = useState<number | null>(null);
  useEffect(() => {
    if (focusEntry === null) return;
    const entry = scenarioList.current?.querySelector(
      `[data-sandbox="${focusEntry}"] .harvest-scenario-select`,
    );
    if (!entry) return;
    setFocusEntry(null);
    returnFocus(placeOf(entry));
  }, [focusEntry, sandboxes]);
  const remember = () => {
    opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  };
  const giveBack = (fallback?: () => HTMLElement | null) => {
    const before = opener.current;
    opener.current = null;
    // Once the form is gone and the title bar is drawn again.
    setTimeout(() => (before?.isConnected ? before : (fallback?.() ?? null))?.focus(), 0);
  };

  const [range, setRange] = useState<number | null>(() => prefs.harvestChartRange.get());
  const [panOffset, setPanOffset] = useState(0);
  const [livePoints, setLivePoints] = useState<ChartPoint[] | null>(null);
  const [lines, setLines] = useState<SandboxLine[]>([]);
  const [projecting, setProjecting] = useState(false);
  // Only the newest projection round replaces the lines or reports a failure.
  const round = useRef(0);
  const mounted = useMounted();

  const reload = useCallback(async (): Promise<Lists> => {
    const [found, streams, bills] = await Promise.all([
      client.listSandboxes(),
      client.listAllIncomeStreams(),
      client.listBills(),
    ]);
    // A sandbox without a colour of its own (from an older plan) is given one, once, so that its
    // colour stops moving with its place in the list. Drawn in it even where storing it failed;
    // the next load tries again.
    const colors = colorsToStore(found);
    if (colors.size > 0) {
      await Promise.allSettled([...colors].map(([id, color]) => client.updateSandbox(id, { color })));
    }
    const listed = found.map((sandbox) => {
      const color = colors.get(sandbox.id);
      return color === undefined ? sandbox : { ...sandbox, color };
    });
    const lists = { sandboxes: listed, streams, bills };
    if (mounted.current) {
      setSandboxes(listed);
      setLiveStreams(streams);
      setLiveBills(bills);
    }
    return lists;
  }, [client]);

  const project = useCallback(
    async (list: readonly Sandbox[]) => {
      if (list.length === 0) return;
      const ticket = ++round.current;
      setProjecting(true);
      try {
        const [live, ...each] = await Promise.all([
          client.runProjection({}),
          ...list.map((sandbox) => client.runProjection({ sandbox_id: sandbox.id })),
        ]);
        if (ticket !== round.current || !mounted.current) return;
        setLivePoints(netWorthPoints(live ?? null));
        setLines(sandboxLines(list, each));
      } catch (error) {
        // A run that a newer one replaced (such as one of a sandbox since deleted) says nothing.
        if (ticket === round.current && mounted.current) {
          notify(`Projection failed: ${errorMessage(error)}`, "error");
        }
      } finally {
        if (ticket === round.current && mounted.current) setProjecting(false);
      }
    },
    [client, notify],
  );

  useEffect(() => {
    void (async () => {
      try {
        const { sandboxes: listed } = await reload();
        if (!mounted.current) return;
        if (listed.length > 0) {
          setSelected((before) => listed.find((s) => s.id === before?.id) ?? listed[0] ?? null);
          void project(listed);
        }
      } catch {
        // The screen starts empty; the next change loads again.
      } finally {
        if (mounted.current) setLoading(false);
      }
    })();
    client.listMilestones().then(
      (rows) => mounted.current && setMilestones(rows),
      () => undefined,
    );
  }, [client, reload, project]);

  // After a change: the lists again, the projections with them, and the selection's new row.
  const afterChange = useCallback(async () => {
    let listed: Sandbox[];
    try {
      ({ sandboxes: listed } = await reload());
    } catch (error) {
      notify(errorMessage(error), "error");
      return;
    }
    void project(listed);
    setSelected((before) => (before === null ? null : (listed.find((s) => s.id === before.id) ?? before)));
  }, [reload, project, notify]);

  // Reloads and selects the sandbox `id` (its reloaded row, else `fallback`).
  const reloadAndSelect = async (id: number | undefined, fallback: Sandbox | null) => {
    const { sandboxes: listed } = await reload();
    setSelected(listed.find((s) => s.id === id) ?? fallback);
    void project(listed);
  };

  const create = async (event: FormEvent) => {
    event.preventDefault();
    const label = newName.trim();
    if (label === "" || busy) return;
    setBusy(true);
    try {
      await createThen({
        create: () => client.createSandbox({ label, color: newSandboxColor(sandboxes) }),
        followUps: [{ run: (made) => reloadAndSelect(made?.id, made), failed: LISTS_NOT_RELOADED }],
        added: `"${label}" created`,
        quiet: true,
        notify,
        done: (made) => {
          setNewName("");
          setNewOpen(false);
          setFocusEntry(made?.id ?? null);
        },
      });
    } catch (error) {
      notify(errorMessage(error), "error");
    } finally {
      setBusy(false);
    }
  };

  const openRename = () => {
    if (selected === null) return;
    remember();
    setRenameText(selected.label);
    setRenaming(true);
  };

  // Enter and leaving the field both save; a second save while one runs is dropped.
  const saving = useRef(false);
  const saveRename = async () => {
    const label = renameText.trim();
    if (selected === null || label === "" || saving.current) return;
    saving.current = true;
    setBusy(true);
    try {
      await client.updateSandbox(selected.id, { label });
      setRenaming(false);
      setFocusEntry(selected.id);
      await afterChange();
    } catch (error) {
      notify(errorMessage(error), "error");
    } finally {
      saving.current = false;
      setBusy(false);
    }
  };

  const openCopy = (sandbox: Sandbox) => {
    // The opener is what had the focus before any question about a name typed in the open form.
    const from = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    copyGuard.close(() => {
      opener.current = from;
      setSelected(sandbox);
      const offered = `${sandbox.label} (copy)`;
      setCopyName(offered);
      setCopyOffered(offered);
      setCopyOpen(true);
    });
  };

  const duplicate = async (event: FormEvent) => {
    event.preventDefault();
    const label = copyName.trim();
    if (selected === null || label === "" || busy) return;
    setBusy(true);
    try {
      await createThen({
        create: () => client.duplicateSandbox(selected.id, { label, color: copySandboxColor(sandboxes) }),
        followUps: [{ run: (copy) => reloadAndSelect(copy?.id, copy), failed: LISTS_NOT_RELOADED }],
        added: `"${label}" created`,
        notify,
        done: (copy) => {
          setCopyOpen(false);
          setFocusEntry(copy?.id ?? null);
        },
      });
    } catch (error) {
      notify(errorMessage(error), "error");
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    if (selected === null) return;
    // The title bar goes with the scenario: the focus goes to the scenario shown next, the first
    // listed (or, when none is left, to "+ New", which takes the deleted one's place).
    const place = placeOf(selectedButton.current);
    setConfirmDelete(false);
    try {
      await client.deleteSandbox(selected.id);
    } catch (error) {
      notify(`Delete failed — ${errorMessage(error)}`, "error");
      return;
    }
    round.current += 1;
    setProjecting(false);
    setSelected(null);
    setLivePoints(null);
    setLines([]);
    setRenaming(false);
    setCopyOpen(false);
    let shown: Sandbox | undefined;
    try {
      const { sandboxes: listed } = await reload();
      shown = listed[0];
      if (shown !== undefined) {
        setSelected(shown);
        void project(listed);
      }
    } catch (error) {
      notify(errorMessage(error), "error");
    }
    if (shown !== undefined) setFocusEntry(shown.id);
    else returnFocus(place);
  };

  const cancelCopy = () => {
    setCopyOpen(false);
    giveBack();
  };
  const askCancelCopy = () => copyGuard.close(cancelCopy);

  // A form cancelled or discarded opens empty the next time.
  const cancelNew = () => {
    setNewOpen(false);
    setNewName("");
    giveBack();
  };
  const askCancelNew = () => newGuard.close(cancelNew);

  const toggleNew = () => {
    if (newOpen) {
      askCancelNew();
      return;
    }
    remember();
    setNewOpen(true);
  };

  const chooseRange = (months: number | null) => {
    setRange(months);
    prefs.harvestChartRange.set(months);
    setPanOffset(0);
  };

  const pan = panControls(panOffset, livePoints?.length ?? 0, range);
  const shownMilestones = useMemo(
    () => chartMilestones(milestones, selected?.id ?? null),
    [milestones, selected?.id],
  );

  if (loading) {
    return (
      <div className="view harvest-view" data-screen="harvest">
        <div className="harvest-title">
          <h1 className="view-title">Harvest</h1>
          <Spinner size="sm" />
        </div>
      </div>
    );
  }

  return (
    <div className="view harvest-view" data-screen="harvest">
      <h1 className="view-title">Harvest</h1>
      <p className="view-sub harvest-intro">
        Model your financial future — retirement, career changes, major life events. Each scenario is a
        what-if: nothing here changes your real forecast.
      </p>
      <HelpBlock viewKey="harvest">
        <p>
          <strong>Harvest</strong> lets you build "what if" scenarios without touching your live forecast.
          Create a scenario, model changes like stopping income, adding a pension, or new expenses, then
          compare the chart lines side by side.
        </p>
        <p>
          <strong>Stop income</strong> — model retirement or a career change by cutting off a salary at a
          specific month. <strong>Add new income</strong> — layer in Social Security, a pension, or part-time
          work with its own COLA rate. <strong>Stop expenses</strong> / <strong>Add new expenses</strong> work
          the same way for the bills side.
        </p>
        <p>
          Use the <strong>Compare Plans</strong> chart to toggle scenarios on and off. When you've found the
          future you want, make those few changes yourself on the Income, Bills and Events pages, and your
          Dashboard will follow.
        </p>
      </HelpBlock>

      <div className="chart-card harvest-chart-card">
        <div className="chart-header">
          <div className="harvest-chart-title">
            <h2 className="chart-title">Compare Plans</h2>
            {projecting && <Spinner size="sm" />}
          </div>
          <div className="chart-controls">
            <RangeGroup options={RANGE_OPTIONS} value={range} onChange={chooseRange} />
          </div>
        </div>
        <HarvestChart
          liveData={livePoints}
          sandboxLines={lines}
          projecting={projecting}
          range={range}
          panOffset={panOffset}
          milestones={shownMilestones}
          onPanLeft={() => setPanOffset(pan.previous)}
          onPanRight={() => setPanOffset(pan.next)}
          panLeftDisabled={pan.previousDisabled}
          panRightDisabled={pan.nextDisabled}
          showPanArrows={pan.showArrows}
        />
      </div>

      {selected !== null && (
        <div className="harvest-titlebar">
          {renaming ? (
            <RenameForm
              text={renameText}
              onText={setRenameText}
              onSave={() => void saveRename()}
              onCancel={() => {
                setRenaming(false);
                giveBack(() => renameButton.current);
              }}
              busy={busy}
            />
          ) : (
            <>
              <h2 className="harvest-name" style={{ color: selected.color || UNCOLORED_TITLE }}>
                <LongName text={selected.label} lines={2} />
              </h2>
              <button
                ref={renameButton}
                type="button"
                className="harvest-icon-btn"
                title="Rename scenario"
                aria-label="Rename scenario"
                onClick={openRename}
              >
                ✎
              </button>
              <div className="harvest-titlebar-actions">
                <Button variant="secondary" size="sm" onClick={() => openCopy(selected)}>
                  Duplicate
                </Button>
                <Button variant="danger" size="sm" onClick={() => setConfirmDelete(true)}>
                  Delete
                </Button>
              </div>
            </>
          )}
        </div>
      )}

      {copyOpen && selected !== null && (
        <form className="harvest-copy-form" onSubmit={duplicate}>
          <label className="harvest-copy-label" htmlFor="harvest-copy-name">
            New name:
          </label>
          <TextInput
            id="harvest-copy-name"
            value={copyName}
            onChange={setCopyName}
            ref={focusAsDrawn}
            onKeyDown={escapeTo(askCancelCopy)}
          />
          <Button type="submit" size="sm" disabled={copyName.trim() === "" || busy}>
            Create copy
          </Button>
          <Button variant="ghost" size="sm" onClick={askCancelCopy}>
            Cancel
          </Button>
        </form>
      )}

      <div className="harvest-layout">
        <div className="harvest-sidebar">
          <div className="harvest-sidebar-head">
            <h2 className="harvest-sidebar-title">Scenarios</h2>
            <Button variant="ghost" size="sm" addsTo="harvest-scenarios" onClick={toggleNew}>
              {newOpen ? "Cancel" : "+ New"}
            </Button>
          </div>
          {newOpen && (
            <form className="harvest-new-form" onSubmit={create}>
              <TextInput
                value={newName}
                onChange={setNewName}
                placeholder="e.g. Retire 2030"
                aria-label="Scenario name"
                ref={focusAsDrawn}
                onKeyDown={escapeTo(askCancelNew)}
              />
              <Button type="submit" size="sm" disabled={newName.trim() === "" || busy}>
                Create
              </Button>
            </form>
          )}
          {sandboxes.length === 0 && !newOpen && <p className="muted harvest-none">No scenarios yet.</p>}
          <ul ref={scenarioList} className="harvest-scenarios" data-focus-list="harvest-scenarios">
            {sandboxes.map((sandbox, i) => (
              <li
                key={sandbox.id}
                data-focus-row
                data-sandbox={sandbox.id}
                className={
                  sandbox.id === selected?.id
                    ? "harvest-scenario harvest-scenario-active"
                    : "harvest-scenario"
                }
              >
                <button
                  ref={sandbox.id === selected?.id ? selectedButton : undefined}
                  type="button"
                  className="harvest-scenario-select"
                  aria-current={sandbox.id === selected?.id ? "true" : undefined}
                  onClick={() => setSelected(sandbox)}
                >
                  <span
                    className="series-dot"
                    style={{ background: sandboxColor(sandbox, i) }}
                    aria-hidden="true"
                  />
                  <LongName className="harvest-scenario-label" text={sandbox.label} lines={2} />
                </button>
                <button
                  type="button"
                  className="harvest-icon-btn"
                  title={rowButtonName("Duplicate", sandbox.label)}
                  aria-label={rowButtonName("Duplicate", sandbox.label)}
                  onClick={() => openCopy(sandbox)}
                >
                  ⧉
                </button>
              </li>
            ))}
          </ul>
        </div>
        <div className="harvest-main">
          {selected !== null ? (
            <SandboxEditor
              key={selected.id}
              sandbox={selected}
              accounts={accounts}
              liveStreams={liveStreams}
              liveBills={liveBills}
              onChanged={afterChange}
            />
          ) : (
            <p className="muted harvest-pick">Select a scenario or create a new one.</p>
          )}
        </div>
      </div>

      {confirmDelete && selected !== null && (
        <ConfirmDialog
          message={`Delete "${selected.label}"? This removes all scenario data.`}
          onConfirm={() => void remove()}
          onCancel={() => setConfirmDelete(false)}
        />
      )}
      {newAnswer !== null && <DiscardQuestion answer={newAnswer} />}
      {copyAnswer !== null && <DiscardQuestion answer={copyAnswer} />}
    </div>
  );
}

// Escape in an inline form closes it, and goes no further.
function escapeTo(close: () => void) {
  return (event: KeyboardEvent<HTMLInputElement>) => {
    if (keyOf(event) !== "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    close();
  };
}

interface RenameFormProps {
  text: string;
  onText: (text: string) => void;
  onSave: () => void;
  onCancel: () => void;
  busy: boolean;
}

// The title bar's rename form: Enter and leaving the field save a name that is not blank (a blank
// one keeps the form open); "Cancel" discards, so the blur it causes must not save.
function RenameForm({ text, onText, onSave, onCancel, busy }: RenameFormProps) {
  const cancelRef = useRef<HTMLButtonElement>(null);
  const cancelled = useRef(false);
  const cancel = () => {
    cancelled.current = true;
    onCancel();
  };
  return (
    <form
      className="harvest-rename-form"
      onSubmit={(event) => {
        event.preventDefault();
        onSave();
      }}
    >
      <TextInput
        value={text}
        onChange={onText}
        aria-label="Scenario name"
        ref={focusAsDrawn}
        onBlur={(event) => {
          if (
            cancelled.current ||
            (event.relatedTarget !== null && event.relatedTarget === cancelRef.current)
          )
            return;
          onSave();
        }}
        onKeyDown={escapeTo(cancel)}
      />
      <Button type="submit" size="sm" disabled={busy}>
        Save
      </Button>
      <button
        ref={cancelRef}
        type="button"
        className="btn btn-ghost btn-sm"
        // Keeps the focus in the field, so pressing Cancel never reads as leaving it.
        onMouseDown={(event) => event.preventDefault()}
        onClick={cancel}
      >
        Cancel
      </button>
    </form>
  );
}
