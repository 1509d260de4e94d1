// The Prune screen: plans paying off card debt as a cascade from one monthly budget, suggests
// the attack order that ends the debt soonest, previews the plan and writes it into the forecast.
import { useEffect, useMemo, useRef, useState } from "react";
import type { RefObject } from "react";
import { arrayMove } from "@dnd-kit/sortable";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { useCommandData } from "../../api/useCommandData";
import type { Account, Bill, StrategyBody, StrategyResult, UiError } from "../../api";
import { currentMonthStart, formatMoney, formatMonthLong, parseAmount } from "../../format";
import {
  Badge,
  Button,
  ConfirmDialog,
  Field,
  NumberInput,
  SectionHeader,
  Spinner,
  byKeys,
  firstControlPlace,
  returnFocusAfter,
  showInView,
  shownWhole,
} from "../../kit";
import { HelpBlock } from "../../shared/help";
import { SortableList } from "../../shared/SortableList";
import { useAmountCheck } from "../../shared/typedValues";
import { useApp } from "../../store";
import { EXHAUSTIVE_LIMIT, SearchCancelled, searchAttackOrder } from "./attackOrder";
import { AttackOrderItem } from "./AttackOrderItem";
import {
  annualRateOf,
  balanceOf,
  cascadeCard,
  minimumOf,
  minimumsBudgetText,
  pruneCards,
  smallestFirst,
} from "./cards";
import type { PruneCard } from "./cards";
import { debtFree, monthsUntil } from "./payoff";
import type { DebtFree } from "./payoff";
import { cardPayoffMonth, forecastPayment, payoffCardOf } from "../../shared/cardPayoff";
import { projectionMonthEntries } from "../../shared/projection";
import { replacedPayments, replacedPaymentsText } from "./replaced";
import type { ReplacedPayment } from "./replaced";
import {
  aprText,
  attackReason,
  firstChangeMonth,
  neverPaidOffText,
  scheduleEntryCardName,
  tilePaymentText,
} from "./texts";
import "./prune.css";

// What "Strategy active." says: from an apply, or from the stored strategy on entry (whose
// debt-free month the forecast then tells, once it is held).
interface AppliedNote {
  debtFree: DebtFree | null;
  firstChangeMonth: string | null;
  fromApply: boolean;
}

// The suggestion: still being worked out, found (or the smallest-first order when no order pays
// everything off), or failed.
type Suggestion = { state: "searching" } | { state: "found"; cards: PruneCard[] } | { state: "failed" };

const PREVIEW_FAILED = "Preview failed — check that each card has an active payment bill";
const APPLY_FAILED = "Apply failed";
const SEARCHING = "Working out the best order…";
const SEARCH_FAILED =
  "The recommended order couldn't be worked out. You can still choose your own order below and preview it.";
const HINT_EVERY_ORDER =
  "Based on your balances, APRs, and payment amounts, this order gets you debt-free the fastest by eliminating the smallest payment obligations first and compounding the freed money on remaining balances.";
const HINT_ORDERS_TRIED = `With more than ${EXHAUSTIVE_LIMIT} cards not every order can be tried, so this is the best of the orders tried: of those, it gets you debt-free soonest and, among those as quick, pays the least interest.`;

// A refused budget says why (the command client has made it a sentence); other refusals get the
// screen's own sentence.
function failureText(error: unknown, fallback: string): string {
  const failure = error as Partial<UiError> | null;
  if (failure?.code === "budget_below_minimum" && typeof failure.message === "string") {
    return failure.message;
  }
  return fallback;
}

function requestOf(order: readonly number[], budgetText: string): StrategyBody {
  const budget = parseAmount(budgetText);
  return { attack_order: [...order], monthly_budget: budget === 0 ? null : budget };
}

// The debt-free month of a plan the native side ran, read from its cards' payoff months: none while
// one of them is never paid off.
function debtFreeOf(result: StrategyResult): DebtFree {
  return debtFree(
    (result.attack_order ?? []).map((card) => ({ name: card.name, payoffMonth: card.payoff_month })),
  );
}

// A plan of no card has no debt-free month to tell.
function saysWhen(outcome: DebtFree): boolean {
  return outcome.month !== null || outcome.neverPaidOff.length > 0;
}

// " Projected debt-free: March 2027." or " Projected debt-free: never — Visa is not paid off."
function ProjectedDebtFree({ debtFree: { month, neverPaidOff } }: { debtFree: DebtFree }) {
  if (month !== null)
    return (
      <>
        {" "}
        Projected debt-free: <strong>{formatMonthLong(month)}</strong>.
      </>
    );
  if (neverPaidOff.length === 0) return null;
  return (
    <>
      {" "}
      Projected debt-free: <strong>never</strong> — {neverPaidOffText(neverPaidOff)}.
    </>
  );
}

function sameOrder(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

// "March 2027 (14 mo)".
function MonthAndCount({ month, from }: { month: string; from: string }) {
  return (
    <span className="strategy-when">
      <strong>{formatMonthLong(month)}</strong> ({monthsUntil(from, month)} mo)
    </span>
  );
}

export function PruneView() {
  const client = useApi();
  const { accounts, bills, projection, projecting, runProjection, refreshWorld, notify } = useApp();
  const cards = useMemo(() => pruneCards(accounts, bills), [accounts, bills]);
  const [thisMonth] = useState(currentMonthStart);
  // The payoff months come from the forecast the Dashboard shows; run it when none is held yet.
  const months = useMemo(() => projectionMonthEntries(projection), [projection]);
  const [asked, setAsked] = useState(false);
  useEffect(() => {
    if (asked || projection !== null || projecting) return;
    setAsked(true);
    void runProjection();
  }, [asked, projection, projecting, runProjection]);

  const [order, setOrder] = useState<number[]>([]);
  const [budgetText, setBudgetText] = useState("");
  // Left empty the budget is the cards' minimums; a text that says no amount, or cents past two
  // digits, is refused in its field before anything is sent.
  const budgetCheck = useAmountCheck(budgetText, { optional: true });
  const budgetField = useRef<HTMLDivElement>(null);
  const actions = useRef<HTMLDivElement>(null);
  const orderList = useRef<HTMLOListElement>(null);
  const [result, setResult] = useState<StrategyResult | null>(null);
  // A preview asked for by keyboard brings its timeline into view once drawn where its title (with
  // the debt-free month) is not in sight: below the window, nothing would show it came. One drawn in
  // sight leaves the screen as it is.
  const showTimeline = useRef(false);
  const timeline = useRef<HTMLElement>(null);
  useEffect(() => {
    const drawn = timeline.current;
    if (result === null || !showTimeline.current || drawn === null) return;
    showTimeline.current = false;
    const title = drawn.firstElementChild;
    if (!(title instanceof HTMLElement) || !shownWhole(title)) showInView(drawn);
  }, [result]);
  const [previewing, setPreviewing] = useState(false);
  const [applying, setApplying] = useState(false);
  // The strategy stored when the screen opened; a failed read counts as none.
  const { data: storedConfig } = useCommandData(() => client.getStrategyConfig(), [client]);
  // After an apply or a clear the screen's own knowledge replaces what was read on entry.
  const [own, setOwn] = useState<{ stored: boolean; note: AppliedNote | null } | null>(null);
  const stored = own?.stored ?? storedConfig !== null;
  // A stored strategy's debt-free month is the forecast's, as the tiles show it: the month its last
  // card is paid off there, none while one of them never is (whatever month was stored with it).
  const storedDebtFree = useMemo((): DebtFree | null => {
    if (storedConfig === null || projection === null) return null;
    const order = Array.isArray(storedConfig.attack_order) ? storedConfig.attack_order : null;
    const attacked =
      order === null ? cards : order.flatMap((id) => cards.find((c) => c.account.id === id) ?? []);
    return debtFree(
      attacked.map((card) => ({
        name: card.account.name,
        payoffMonth: cardPayoffMonth(payoffCardOf(card.account, card.bill), months, thisMonth),
      })),
    );
  }, [storedConfig, projection, cards, months, thisMonth]);
  const note: AppliedNote | null = own
    ? own.note
    : storedDebtFree !== null && saysWhen(storedDebtFree)
      ? { debtFree: storedDebtFree, firstChangeMonth: null, fromApply: false }
      : null;
  const [suggestion, setSuggestion] = useState<Suggestion | null>(null);
  const recommended = suggestion?.state === "found" ? suggestion.cards : null;
  // Set while the payment changes are read before an apply: a second press then does nothing. The
  // button stays enabled, so it keeps the focus and gets it back when the question closes.
  const checking = useRef(false);
  const [replacing, setReplacing] = useState<ReplacedPayment[] | null>(null);
  // The cards and budget the suggestion is worked out for, fixed when cards first exist.
  const [searchInput, setSearchInput] = useState<{ cards: PruneCard[]; budget: number } | null>(null);
  // Bumped by every reorder, so a preview answered for an order no longer shown is dropped.
  const orderVersion = useRef(0);

  // The order and budget start once, when cards first exist; later changes of the cards keep them.
  useEffect(() => {
    if (searchInput !== null || cards.length === 0) return;
    const budget = cards.reduce((sum, card) => sum + minimumOf(card), 0);
    setBudgetText(minimumsBudgetText(cards));
    setOrder(smallestFirst(cards).map((card) => card.account.id));
    setSearchInput({ cards, budget });
  }, [cards, searchInput]);

  // The suggestion runs in slices so the screen keeps answering; leaving the screen stops it.
  useEffect(() => {
    if (searchInput === null) return;
    const controller = new AbortController();
    setSuggestion({ state: "searching" });
    searchAttackOrder(searchInput.cards.map(cascadeCard), searchInput.budget, {
      signal: controller.signal,
    }).then(
      (best) =>
        setSuggestion({
          state: "found",
          cards: best ? best.map((entry) => entry.card) : smallestFirst(searchInput.cards),
        }),
      (error: unknown) => {
        if (!(error instanceof SearchCancelled)) setSuggestion({ state: "failed" });
      },
    );
    return () => controller.abort();
  }, [searchInput]);

  const byId = useMemo(() => new Map(cards.map((card) => [card.account.id, card])), [cards]);
  // Ids that no longer name a card stay in the order (and are sent) but are not shown.
  const shown = order.flatMap((id) => byId.get(id) ?? []);
  const recommendedIds = recommended?.map((card) => card.account.id) ?? null;

  const changeOrder = (next: number[]) => {
    orderVersion.current++;
    setOrder(next);
    setResult(null);
  };

  // The reset button goes once used: the focus goes on to the first card of the order.
  const resetOrder = (recommendedOrder: number[]) => {
    if (orderList.current !== null) returnFocusAfter(firstControlPlace(orderList.current));
    changeOrder(recommendedOrder);
  };

  // The dragged card takes the place of the one it was dropped on; those between shift by one.
  const move = (moved: string, onto: string) => {
    const from = order.indexOf(Number(moved));
    const to = order.indexOf(Number(onto));
    if (from >= 0 && to >= 0) changeOrder(arrayMove(order, from, to));
  };

  const preview = async () => {
    if (budgetCheck.refuses(budgetField.current)) return;
    const version = orderVersion.current;
    const keys = byKeys();
    setPreviewing(true);
    try {
      const answer = await client.previewStrategy(requestOf(order, budgetText));
      if (answer === null) throw new Error("strategy_preview answered no plan");
      if (version === orderVersion.current) {
        showTimeline.current = keys;
        setResult(answer);
      }
    } catch (error) {
      notify(failureText(error, PREVIEW_FAILED), "error");
    } finally {
      setPreviewing(false);
    }
  };

  // The strategy replaces every payment change of the attacked cards from this month on; one the
  // user set is named and confirmed first.
  const askThenApply = async () => {
    if (checking.current) return;
    if (budgetCheck.refuses(budgetField.current)) return;
    checking.current = true;
    let replaced: ReplacedPayment[];
    try {
      replaced = replacedPayments(shown, await client.getAllBillSchedules(), thisMonth);
    } catch {
      notify(APPLY_FAILED, "error");
      return;
    } finally {
      checking.current = false;
    }
    if (replaced.length > 0) setReplacing(replaced);
    else await apply();
  };

  const confirmApply = () => {
    setReplacing(null);
    void apply();
  };

  const apply = async () => {
    setApplying(true);
    try {
      let answer: StrategyResult;
      try {
        const applied = await client.applyStrategy(requestOf(order, budgetText));
        if (applied === null) throw new Error("strategy_apply answered no plan");
        answer = applied;
      } catch (error) {
        notify(failureText(error, APPLY_FAILED), "error");
        return;
      }
      setResult(answer);
      setOwn({
        stored: true,
        note: {
          debtFree: debtFreeOf(answer),
          firstChangeMonth: firstChangeMonth(answer.schedule_entries ?? []),
          fromApply: true,
        },
      });
      // The plan is saved either way; a failed reload says so rather than "Apply failed".
      try {
        await refreshWorld();
        notify("Strategy applied — charts updated");
      } catch (error) {
        notify(errorMessage(error), "error");
      }
    } finally {
      setApplying(false);
    }
  };

  const clear = async () => {
    try {
      await client.clearStrategy();
    } catch (error) {
      notify(errorMessage(error), "error");
      return;
    }
    // "Clear strategy" goes with the strategy: the focus goes on to Preview, the next step.
    if (actions.current !== null) returnFocusAfter(firstControlPlace(actions.current));
    setResult(null);
    setOwn({ stored: false, note: null });
    void refreshWorld().catch((error: unknown) => notify(errorMessage(error), "error"));
    notify("Strategy cleared");
  };

  if (cards.length === 0) {
    return (
      <div className="view strategy-view" data-screen="strategy">
        <h1 className="view-title">Prune</h1>
        <div className="strategy-empty">
          <p>No active credit cards with payment bills found.</p>
          <p className="muted">Add a bill with a CC as the payment target on the Bills page first.</p>
        </div>
      </div>
    );
  }

  return (
    <div className="view strategy-view" data-screen="strategy">
      <div className="strategy-head">
        <h1 className="view-title">Prune</h1>
        {stored && (
          <Button variant="danger" size="sm" onClick={() => void clear()}>
            Clear strategy
          </Button>
        )}
      </div>

      <HelpBlock viewKey="prune">
        <p>
          <strong>Prune</strong> builds a debt payoff cascade — each month, after paying the minimum on every
          credit card, any extra money flows entirely into the first card on your list. When that card is paid
          off, that payment amount rolls into the next card, and so on.
        </p>
        <p>
          Set an <strong>extra monthly budget</strong> to accelerate payoff. Drag cards into your preferred
          order — snowball (smallest balance first) is the default, but you can rearrange to target by
          interest rate or any other priority.
        </p>
        <p>
          Click <strong>Apply strategy</strong> to write the cascade into your forecast. The projection will
          update immediately to show new payoff dates.
        </p>
      </HelpBlock>

      {stored && (
        <div className="strategy-banner" role="status">
          A payoff strategy is active — the projection reflects the cascade payments below. Change the order
          or budget and re-apply to update it.
        </div>
      )}

      <section className="strategy-section">
        <SectionHeader title="Your credit card debt" />
        <div className="strategy-tiles">
          {cards.map((card) => {
            const payoff = cardPayoffMonth(payoffCardOf(card.account, card.bill), months, thisMonth);
            const payment = forecastPayment(months, card.bill.id, thisMonth);
            return (
              <div key={card.account.id} className="strategy-tile" data-card={card.account.id}>
                <div className="strategy-tile-name">{card.account.name}</div>
                <div className="strategy-tile-balance mono">{formatMoney(balanceOf(card))}</div>
                <div className="strategy-tile-line">
                  {aprText(card.account.interest_rate)} ·{" "}
                  {tilePaymentText(payment, card.bill.display_amount, thisMonth)}
                </div>
                <div className="strategy-tile-pace">
                  At current pace:{" "}
                  {payoff === null ? (
                    <strong>never</strong>
                  ) : (
                    <MonthAndCount month={payoff} from={thisMonth} />
                  )}
                </div>
              </div>
            );
          })}
        </div>
      </section>

      {note !== null && (
        <p className="strategy-note">
          <strong>Strategy active.</strong>
          {note.firstChangeMonth !== null ? (
            <>
              {" "}
              Payment changes take effect starting <strong>{formatMonthLong(note.firstChangeMonth)}</strong>.
              Navigate to that month in Cash Flow to see the cascade.
            </>
          ) : note.fromApply ? (
            " No future payment changes were needed — all cards are being attacked at full budget."
          ) : null}
          {note.debtFree !== null && <ProjectedDebtFree debtFree={note.debtFree} />}
        </p>
      )}

      {suggestion !== null && (
        <section className="strategy-section">
          <SectionHeader title="Recommended attack order" />
          {suggestion.state === "searching" && (
            <p className="strategy-hint muted strategy-searching">
              <Spinner size="sm" />
              {SEARCHING}
            </p>
          )}
          {suggestion.state === "failed" && <p className="strategy-hint">{SEARCH_FAILED}</p>}
          {recommended !== null && recommendedIds !== null && (
            <>
              <p className="strategy-hint muted">
                {(searchInput?.cards.length ?? 0) > EXHAUSTIVE_LIMIT ? HINT_ORDERS_TRIED : HINT_EVERY_ORDER}
              </p>
              <ol className="strategy-recommended">
                {recommended.map((card, index) => (
                  <li key={card.account.id} className="strategy-recommended-item">
                    <span className="strategy-order-number mono">{index + 1}</span>
                    <span className="strategy-order-text">
                      <span className="strategy-order-name">
                        {card.account.name}{" "}
                        <span className="strategy-reason">
                          {attackReason(
                            recommended.map((c) => ({
                              balance: balanceOf(c),
                              rate: annualRateOf(c),
                              payment: minimumOf(c),
                            })),
                            index,
                          )}
                        </span>
                      </span>
                      <span className="strategy-order-detail mono">
                        {formatMoney(balanceOf(card))} · {(annualRateOf(card) * 100).toFixed(1)}% APR
                      </span>
                    </span>
                  </li>
                ))}
              </ol>
              {!sameOrder(order, recommendedIds) && (
                <Button variant="ghost" size="sm" onClick={() => resetOrder(recommendedIds)}>
                  ↺ Reset to recommended order
                </Button>
              )}
            </>
          )}
        </section>
      )}

      <section className="strategy-section">
        <SectionHeader title="Configure your attack" />
        <div className="strategy-budget" ref={budgetField}>
          <Field
            label="Monthly debt budget"
            hint="Total you can put toward all cards combined"
            error={budgetCheck.shown}
          >
            <NumberInput value={budgetText} onChange={setBudgetText} placeholder="0.00" />
          </Field>
        </div>
        <p className="strategy-hint muted">
          Drag to reorder which card gets attacked first. The first card receives all freed money until it's
          paid off, then it cascades to the next.
        </p>
        <SortableList
          ids={shown.map((card) => String(card.account.id))}
          nameOf={(id) => byId.get(Number(id))?.account.name ?? ""}
          onMove={move}
        >
          <ol className="strategy-order" ref={orderList}>
            {shown.map((card, index) => (
              <AttackOrderItem key={card.account.id} card={card} index={index} />
            ))}
          </ol>
        </SortableList>
        <div className="strategy-actions" ref={actions}>
          <Button variant="ghost" onClick={() => void preview()} disabled={previewing}>
            {previewing && <Spinner size="sm" />}
            Preview
          </Button>
          <Button
            variant="primary"
            onClick={() => void askThenApply()}
            disabled={applying || result === null}
          >
            {applying ? "Applying…" : stored ? "Re-apply strategy" : "Apply strategy"}
          </Button>
        </div>
        {/* The line stays while the preview runs, so the page keeps its height until the timeline
            takes its place: a page scrolled to its end does not move under the pointer. */}
        {result === null && (
          <p className="strategy-hint muted">
            {previewing
              ? "Working out your payoff timeline…"
              : "Click Preview first to see your payoff timeline."}
          </p>
        )}
      </section>

      {result !== null && (
        <PayoffTimeline
          result={result}
          from={thisMonth}
          bills={bills}
          accounts={accounts}
          sectionRef={timeline}
        />
      )}

      {replacing !== null && (
        <ConfirmDialog
          message={replacedPaymentsText(replacing)}
          onConfirm={confirmApply}
          onCancel={() => setReplacing(null)}
        />
      )}
    </div>
  );
}

function PayoffTimeline({
  result,
  from,
  bills,
  accounts,
  sectionRef,
}: {
  result: StrategyResult;
  from: string;
  bills: readonly Bill[];
  accounts: readonly Account[];
  sectionRef: RefObject<HTMLElement>;
}) {
  const entries = result.schedule_entries ?? [];
  const { month: debtFreeMonth, neverPaidOff } = debtFreeOf(result);
  return (
    <section className="strategy-section strategy-timeline" ref={sectionRef}>
      <SectionHeader
        title="Payoff timeline"
        action={
          debtFreeMonth !== null ? (
            <Badge variant="success">Debt-free {formatMonthLong(debtFreeMonth)}</Badge>
          ) : undefined
        }
      />
      <ol className="strategy-timeline-list">
        {(result.attack_order ?? []).map((card, index) => (
          <li key={`${card.acct_id}-${index}`} className="strategy-timeline-row">
            <span className="strategy-order-number mono">{index + 1}</span>
            <span className="strategy-order-text">
              <span className="strategy-order-name">{card.name}</span>
              <span className="strategy-order-detail mono">
                {formatMoney(card.balance)} · {formatMoney(card.min_payment)}/mo min
              </span>
            </span>
            <span className="strategy-timeline-payoff">
              {card.payoff_month ? (
                <MonthAndCount month={card.payoff_month} from={from} />
              ) : (
                <span className="negative">not paid off</span>
              )}
            </span>
          </li>
        ))}
      </ol>
      <dl className="strategy-summary">
        <div>
          <dt>Monthly budget</dt>
          <dd className="mono">{formatMoney(result.monthly_budget)}</dd>
        </div>
        <div>
          <dt>Total interest</dt>
          <dd className="mono">{formatMoney(result.total_interest)}</dd>
        </div>
        {debtFreeMonth !== null && (
          <div>
            <dt>Debt-free</dt>
            <dd className="positive">{formatMonthLong(debtFreeMonth)}</dd>
          </div>
        )}
        {neverPaidOff.length > 0 && (
          <div>
            <dt>Debt-free</dt>
            <dd className="negative">Never — {neverPaidOffText(neverPaidOff)}</dd>
          </div>
        )}
      </dl>
      {entries.length > 0 && (
        <details className="strategy-schedule">
          <summary>Payment schedule changes ({entries.length})</summary>
          <ul>
            {entries.map((entry, index) => {
              // Each change is the new payment of one card, which may not be the card its label names.
              const card = scheduleEntryCardName(entry, bills, accounts);
              return (
                <li key={index} className="strategy-schedule-row">
                  <span>Starting {formatMonthLong(entry.effective_month)}</span>
                  <span>
                    {card !== null && <strong className="strategy-schedule-card">{card}: </strong>}
                    <span className="mono">{formatMoney(entry.amount)}/mo</span>
                  </span>
                  {entry.label ? <span className="muted">{entry.label}</span> : null}
                </li>
              );
            })}
          </ul>
        </details>
      )}
    </section>
  );
}
