// The request bodies and answers of every command, one file per topic.
export type * from "./topics/common";
export type * from "./topics/accounts";
export type * from "./topics/bills";
export type * from "./topics/completions";
export type * from "./topics/income";
export type * from "./topics/milestones";
export type * from "./topics/oneTime";
export type * from "./topics/previews";
export type * from "./topics/projection";
export type * from "./topics/sandboxes";
export type * from "./topics/scenarios";
export type * from "./topics/settings";
export type * from "./topics/strategy";
export type * from "./topics/transfers";
