// The Settings screen: the projection horizon (kept in the database), the display choices the page
// keeps itself, the theme, the update check and what is running.
import { useEffect, useRef, useState } from "react";
import type { FormEvent } from "react";
import "./settings.css";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { UPDATE_CHECK_HINT, UpdateNotice, WEBSITE_HOST, useUpdateSettings } from "../../shared/update";
import {
  Button,
  CheckboxRow,
  Field,
  NumberInput,
  SegmentedButtons,
  SelectInput,
  showFieldError,
} from "../../kit";
import { chooseTheme, currentTheme, prefs, useApp } from "../../store";
import type { Pref, Theme } from "../../store";
import {
  HORIZON_OPTIONS,
  TABLE_MONTH_OPTIONS,
  endYearForChoice,
  endYearFromText,
  endYearProblem,
  endYearRangeText,
  horizonChoice,
  isEndYearRefusal,
  yearTextProblem,
  lastCheckText,
  storedEndYear,
} from "./settingsRules";

// Read from the local clock once, when the page loads.
const CURRENT_YEAR = new Date().getFullYear();

const THEMES: ReadonlyArray<{ theme: Theme; label: string; desc: string }> = [
  { theme: "spring", label: "🌸 Spring", desc: "Bright, warm, growth-oriented" },
  { theme: "night", label: "🌺 Night", desc: "Refined dark mode" },
];

const THEME_OPTIONS = THEMES.map((t) => ({
  value: t.theme,
  label: (
    <>
      <span className="theme-option-label">{t.label}</span>
      <span className="theme-option-desc">{t.desc}</span>
    </>
  ),
}));

const TIPS_EXAMPLE = "After this transfer, the lowest Checking gets is $1,234.56, in March 2027.";

// A display choice that the screen switches and stores at once, with no save.
function useStoredSwitch(pref: Pref<boolean>): [boolean, (on: boolean) => void] {
  const [value, setValue] = useState(() => pref.get());
  const change = (on: boolean) => {
    setValue(on);
    pref.set(on);
  };
  return [value, change];
}

export function SettingsView({ section }: { section?: string | undefined }) {
  const client = useApi();
  const { settings, refreshWorld, notify } = useApp();

  // The year box keeps what was typed, so it can be emptied and typed again; the end year is the
  // year that text stands for (null while it holds none).
  const [yearText, setYearText] = useState(() => String(storedEndYear(settings, CURRENT_YEAR)));
  const endYear = endYearFromText(yearText);
  const [horizon, setHorizon] = useState(() => horizonChoice(endYear ?? 0, CURRENT_YEAR));
  const [tableMonths, setTableMonths] = useState(() => String(prefs.forecastMonthsDisplay.get()));
  const [helpToggle, setHelpToggle] = useStoredSwitch(prefs.helpShow);
  const [tips, setTips] = useStoredSwitch(prefs.tipsShow);
  const [netWorth, setNetWorth] = useStoredSwitch(prefs.dashboardShowNetWorth);
  const [theme, setTheme] = useState<Theme>(() => currentTheme());
  const [saving, setSaving] = useState(false);
  const [saveTried, setSaveTried] = useState(false);
  // The program's refusal of the year, shown under the year box until the year changes.
  const [refusal, setRefusal] = useState<string | null>(null);
  // Bumped by a refused save: once drawn, the refused field comes into view with the focus in it.
  const [reveal, setReveal] = useState(0);
  const formRef = useRef<HTMLFormElement>(null);

  const { appPrefs, checkAtStart, setCheckAtStart, checking, checkNow, offer, closeOffer } =
    useUpdateSettings();

  const versionsRef = useRef<HTMLElement>(null);

  // The settings row arrived or changed: unsaved horizon edits give way to it.
  useEffect(() => {
    const year = storedEndYear(settings, CURRENT_YEAR);
    setYearText(String(year));
    setHorizon(horizonChoice(year, CURRENT_YEAR));
    setRefusal(null);
  }, [settings]);

  useEffect(() => {
    if (reveal > 0) showFieldError(formRef.current);
  }, [reveal]);

  useEffect(() => {
    if (section !== "versions") return;
    // Called only where it exists: a document without layout (a unit test's) has none.
    versionsRef.current?.scrollIntoView?.({ block: "start" });
    window.__consumeNav?.("settings", "section");
  }, [section]);

  const chooseHorizon = (choice: string) => {
    setHorizon(choice);
    if (choice !== "custom") setYearText(String(endYearForChoice(choice, endYear ?? 0, CURRENT_YEAR)));
    setRefusal(null);
  };

  const typeYear = (text: string) => {
    setYearText(text);
    setRefusal(null);
  };

  const pickTheme = (next: Theme) => {
    setTheme(next);
    chooseTheme(next);
  };

  // A text that is no year in digits is refused at once; a year out of range once it is typed.
  const yearTyping = yearTextProblem(yearText, CURRENT_YEAR);
  const yearProblem = yearTyping ?? endYearProblem(endYear, CURRENT_YEAR);

  const save = async (event: FormEvent) => {
    event.preventDefault();
    // A year the program would refuse is not sent; the field says why, in view.
    if (yearProblem !== null || endYear === null) {
      setSaveTried(true);
      setHorizon("custom");
      setReveal((n) => n + 1);
      return;
    }
    setSaving(true);
    try {
      try {
        await client.updateSettings({ projection_end_year: endYear });
      } catch (error) {
        // The year the program refuses (the clock may have passed into a new year) is shown
        // under its field, in view, like a year refused here.
        const message = errorMessage(error);
        if (!isEndYearRefusal(message)) throw error;
        setRefusal(message);
        setHorizon("custom");
        setReveal((n) => n + 1);
        return;
      }
      prefs.forecastMonthsDisplay.set(Number.parseInt(tableMonths, 10));
      await refreshWorld();
      notify("Settings saved");
    } catch (error) {
      // A refused save says why instead of looking like a slow one.
      notify(errorMessage(error), "error");
    } finally {
      setSaving(false);
    }
  };

  const yearsAhead = (endYear ?? CURRENT_YEAR) - CURRENT_YEAR;
  // While a year is still being typed its first digits are no refusal yet.
  const yearError =
    refusal ??
    yearTyping ??
    (yearProblem !== null && (saveTried || yearText.trim().length >= 4) ? yearProblem : null);

  return (
    <div className="view" data-screen="settings">
      <h1 className="view-title">Settings</h1>
      <p className="view-desc">
        Configure your projection horizon, display preferences, and default account.
      </p>
      <form ref={formRef} className="settings-form" onSubmit={(event) => void save(event)}>
        <section className="settings-section">
          <h2 className="settings-section-title">Projection horizon</h2>
          <Field
            label="Calculate into the future for…"
            hint="How far ahead your forecast runs. 40 years is a solid default for most people."
          >
            <SelectInput value={horizon} onChange={chooseHorizon} options={HORIZON_OPTIONS} />
          </Field>
          {horizon === "custom" && (
            <Field
              label="Calculate until…"
              hint={`Your forecast runs through January of this year. ${endYearRangeText(CURRENT_YEAR)}`}
              error={yearError ?? undefined}
            >
              <NumberInput kind="integer" value={yearText} onChange={typeYear} />
            </Field>
          )}
          {yearProblem === null && refusal === null && (
            <div className="settings-callout">
              <span className="callout-icon" aria-hidden="true">
                🌸
              </span>
              <span>
                {/* The forecast's last month is January of the end year. */}
                Projecting <strong>{yearsAhead === 1 ? "1 year" : `${yearsAhead} years`}</strong> into the
                future — through <strong>January {endYear}</strong>.
              </span>
            </div>
          )}
        </section>

        <section className="settings-section">
          <h2 className="settings-section-title">Dashboard display</h2>
          <Field
            label="Account forecast table — months to show"
            hint="How many months of projected balances to display in the account table on the dashboard."
          >
            <SelectInput
              value={tableMonths}
              onChange={setTableMonths}
              options={TABLE_MONTH_OPTIONS}
              // A stored count that is none of the choices shows no choice rather than the first.
              placeholder={TABLE_MONTH_OPTIONS.some((o) => o.value === tableMonths) ? undefined : ""}
            />
          </Field>
          <Field
            label="Show contextual help on each page"
            hint="Displays a '? How this works' button on each page. Turn off once you know your way around."
          >
            <CheckboxRow label="Show help toggle" checked={helpToggle} onChange={setHelpToggle} />
            <CheckboxRow label="Show tips" checked={tips} onChange={setTips} />
            <p className="field-hint">
              Short suggestions and reassurances, like "{TIPS_EXAMPLE}" Warnings about your money always show.
            </p>
          </Field>
          <Field
            label="Show net worth on the Dashboard"
            hint="Net worth is everything you have minus everything you owe. When this is on, the Dashboard shows a Net worth column in the account table and a Net worth button above the chart."
          >
            <CheckboxRow label="Show net worth" checked={netWorth} onChange={setNetWorth} />
          </Field>
        </section>

        <section className="settings-section">
          <h2 className="settings-section-title">Appearance</h2>
          <p className="field-hint settings-theme-hint">
            Choose a theme. Spring is bright and growth-oriented. Night is the classic dark mode.
          </p>
          <div className="theme-picker">
            <SegmentedButtons
              options={THEME_OPTIONS}
              value={theme}
              onChange={pickTheme}
              buttonClassName="theme-option"
              activeClassName="theme-option-active"
            />
          </div>
        </section>

        <section className="settings-section" ref={versionsRef}>
          <h2 className="settings-section-title">New versions</h2>
          <Field label="When Tallyroost starts" hint={UPDATE_CHECK_HINT}>
            <CheckboxRow
              label="Check for new versions"
              checked={checkAtStart}
              disabled={appPrefs === null}
              onChange={setCheckAtStart}
            />
          </Field>
          {appPrefs !== null && (
            <p className="settings-last-check">
              {checking ? "Checking…" : lastCheckText(appPrefs.last_check, WEBSITE_HOST)}{" "}
              <Button variant="secondary" size="sm" onClick={() => void checkNow()}>
                Check now
              </Button>
            </p>
          )}
          {offer !== null && <UpdateNotice info={offer} onClose={closeOffer} />}
        </section>

        <section className="settings-section">
          <h2 className="settings-section-title">About</h2>
          <div className="about-grid">
            <div className="about-row">
              <span className="about-label">App</span>
              <span className="about-val">🌸 Tallyroost</span>
            </div>
            <div className="about-row">
              <span className="about-label">Version</span>
              <span className="about-val mono">{appPrefs?.current_version ?? "…"}</span>
            </div>
            <div className="about-row">
              <span className="about-label">Database</span>
              <span className="about-val mono">SQLite</span>
            </div>
          </div>
        </section>

        <Button type="submit" disabled={saving}>
          {saving ? "Saving…" : "Save settings"}
        </Button>
      </form>
    </div>
  );
}
