// Adding an item, and what follows once it exists: this month's tick, the default account, the
// reloaded lists. Only the create's own refusal goes back to the form, which keeps its values and
// can send again. Once the create has gone through the item exists, so nothing after it may keep
// the form open (a second Save would add the item twice): every follow-up runs, the first that
// fails told in an error notice, and the form closes once they are through whatever they
// answered, its Save busy meanwhile. The lists are read again beneath it, so the screen it
// uncovers is already drawn with the new item: nothing moves under the pointer once it has gone.
import { errorMessage, failureReason } from "../api/errors";
import type { NoticeKind } from "../store";

export interface FollowUp<T> {
  run: (created: T) => unknown;
  // What was left undone when it fails, as it reads after "{added}, but ".
  failed: string;
  // What the user can do about it, one sentence.
  advice?: string;
}

export interface AfterCreate<T> {
  // Run in this order; `false` stands for a step this create does not need.
  followUps?: ReadonlyArray<FollowUp<T> | false>;
  // The notice of a success ("Bill added"); a failed follow-up's notice starts with it too.
  added: string;
  // No notice when everything went through: the new item shows where the user is looking.
  quiet?: boolean;
  notify: (message: string, kind?: NoticeKind) => void;
  // Called once the item exists and the steps after it are through: the form closes, or what
  // comes next opens.
  done: (created: T) => void;
}

export interface CreateFlow<T> extends AfterCreate<T> {
  create: () => Promise<T>;
}

export const LISTS_NOT_RELOADED = "the lists on screen could not be reloaded";

export function followUpFailedNotice(
  added: string,
  step: Pick<FollowUp<unknown>, "failed" | "advice">,
  reason: string,
): string {
  const advice = step.advice === undefined ? "" : ` ${step.advice}`;
  return `${added}, but ${step.failed} (${reason}).${advice}`;
}

// Rejects only when the create itself fails.
export async function createThen<T>(flow: CreateFlow<T>): Promise<T> {
  const created = await flow.create();
  await afterCreate(created, flow);
  return created;
}

// What follows a create that a form has sent itself; never rejects.
export async function afterCreate<T>(created: T, flow: AfterCreate<T>): Promise<void> {
  let notice: string | null = null;
  for (const step of flow.followUps ?? []) {
    if (step === false) continue;
    try {
      await step.run(created);
    } catch (failure) {
      notice ??= followUpFailedNotice(flow.added, step, failureReason(failure));
    }
  }
  flow.done(created);
  if (notice !== null) flow.notify(notice, "error");
  else if (flow.quiet !== true) flow.notify(flow.added);
}

// The step most creates end with: the lists and the projection that show the new item.
export function reloadFollowUp(reload: () => unknown): FollowUp<unknown> {
  return { run: () => reload(), failed: LISTS_NOT_RELOADED };
}

export interface DeleteFlow {
  remove: () => Promise<unknown>;
  // The lists and the projection that show the item.
  reload: () => Promise<unknown>;
  // The notice of the deletion ("Bill deleted").
  deleted: string;
  notify: (message: string, kind?: NoticeKind) => void;
  // Closes the question and whatever it was asked from.
  done: () => void;
}

// Deleting an item through its question. A refusal is told and rejects, so the question stays
// for another try or a cancel. Once the item is gone the lists are read again beneath the
// question before it closes: the screen it uncovers is already drawn without the item, and the
// rows after it do not move up under the pointer once the question has gone. The item is gone
// whatever the reload answers, so the question closes either way.
export async function deleteThen(flow: DeleteFlow): Promise<void> {
  try {
    await flow.remove();
  } catch (failure) {
    flow.notify(errorMessage(failure), "error");
    throw failure;
  }
  let notice: string | null = null;
  try {
    await flow.reload();
  } catch (failure) {
    notice = followUpFailedNotice(flow.deleted, { failed: LISTS_NOT_RELOADED }, failureReason(failure));
  }
  if (notice === null) flow.notify(flow.deleted);
  else flow.notify(notice, "error");
  flow.done();
}
