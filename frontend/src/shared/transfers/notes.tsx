// Sentences about money with their negative amounts in the negative colour. Built from React text
// nodes only: the sentences carry labels typed by the user, which must never become markup.
import type { ReactNode, RefObject } from "react";
import { KeptPlace } from "../../kit";
import { prefs } from "../../store/prefs";
import { Tip } from "../help";
import type { Account } from "./accounts";
import { previewRoomLines } from "./sentences";
import type { TransferPreviewBody } from "./sentences";

const NEGATIVE_MONEY = /[-\u2212]\$[\d,]+(?:\.\d{2})?/g;

export function highlightNegativeMoney(text: string): ReactNode[] {
  const nodes: ReactNode[] = [];
  let last = 0;
  for (const match of text.matchAll(NEGATIVE_MONEY)) {
    const at = match.index ?? 0;
    if (at > last) nodes.push(text.slice(last, at));
    nodes.push(
      <span key={at} className="negative">
        {match[0]}
      </span>,
    );
    last = at + match[0].length;
  }
  if (last < text.length) nodes.push(text.slice(last));
  return nodes;
}

export interface NoteLine {
  text: string;
  tip?: boolean;
}

export function TransferNoteLines({ lines }: { lines: readonly NoteLine[] }) {
  const tipsOn = prefs.tipsShow.get();
  return (
    <>
      {lines.map((line, i) =>
        line.tip ? (
          tipsOn && (
            <p key={i} className="transfer-note">
              <Tip>{highlightNegativeMoney(line.text)}</Tip>
            </p>
          )
        ) : (
          <p key={i} className="transfer-note">
            {highlightNegativeMoney(line.text)}
          </p>
        ),
      )}
    </>
  );
}

// The sentences a transfer's preview shows, in a place kept for them from the start: the buttons
// below stay where they are when the sentences come in after the user stops typing.
export function TransferPreviewPlace({
  lines,
  body,
  accounts,
  roomBefore,
}: {
  lines: readonly NoteLine[];
  body: TransferPreviewBody;
  accounts: readonly Account[];
  // Where the place stands in a bar stuck to the panel's bottom: the element before that bar.
  roomBefore?: RefObject<HTMLElement>;
}) {
  const roomLines = previewRoomLines(body, accounts);
  const rooms = roomLines.map((room, at) => <TransferNoteLines key={at} lines={room} />);
  return (
    <KeptPlace
      className="transfer-preview"
      rooms={rooms}
      roomKey={JSON.stringify(roomLines)}
      live
      roomBefore={roomBefore}
    >
      <TransferNoteLines lines={lines} />
    </KeptPlace>
  );
}
