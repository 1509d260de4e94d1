// The deleted one-time expense that the delete preview tests share: Repair, $120.00 in March 2027.
import type { PreviewItem } from "./sentences";

export const REPAIR_ITEM: PreviewItem = {
  item_type: "one_time_expense",
  id: 4,
  label: "Repair",
  before: 120,
  after: null,
  months: 1,
  first_month: "2027-03-01",
  last_month: "2027-03-01",
  every_months: null,
  open_ended: false,
  varies: false,
};
