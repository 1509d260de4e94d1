// One line of the money block of the delete preview: the lead, the amount now in bold, what it
// was and the difference. A shortfall is drawn in the danger style.
import { classNames } from "../../kit";
import { formatSignedMoney } from "./sentences";
import type { MoneyLineData } from "./sentences";

export function MoneyLine({ line }: { line: MoneyLineData }) {
  const hasNow = line.now !== undefined;
  return (
    <p className={classNames("delete-money-line", line.danger && "delete-shortfall")}>
      {line.lead}
      {hasNow && (
        <>
          {" "}
          <strong>{formatSignedMoney(line.now)}</strong>
        </>
      )}
      {line.was !== undefined && ` instead of ${formatSignedMoney(line.was)}`}
      {line.difference ? ` ${line.difference}` : null}
      {hasNow && "."}
    </p>
  );
}
