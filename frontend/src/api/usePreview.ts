// The one way a form previews what a change would do: the body is sent once the user has stopped
// changing it for `waitMs`, and only the answer to the newest body is kept. A null body (the form
// is not complete) clears the preview at once.
import { useEffect, useRef, useState } from "react";
import { errorMessage } from "./errors";

export interface Preview<B, R> {
  // The answer and the body it answers; both null when there is nothing to show.
  answer: R | null;
  sent: B | null;
  failed: boolean;
  // The failure's message, for forms that show why a preview could not be made.
  error: string | null;
}

const NONE = { answer: null, sent: null, failed: false, error: null };

export function usePreview<B, R>(
  send: (body: B) => Promise<R>,
  body: B | null,
  waitMs: number,
): Preview<B, R> {
  const [preview, setPreview] = useState<Preview<B, R>>(NONE);
  const sendRef = useRef(send);
  sendRef.current = send;
  // Compared as JSON text, so a caller that builds an equal body on every render waits only once.
  const key = body === null ? null : JSON.stringify(body);
  const bodyRef = useRef(body);
  bodyRef.current = body;

  useEffect(() => {
    const sent = bodyRef.current;
    if (key === null || sent === null) {
      setPreview(NONE);
      return;
    }
    let current = true;
    const timer = setTimeout(() => {
      sendRef.current(sent).then(
        (answer) => current && setPreview({ answer, sent, failed: false, error: null }),
        (failure: unknown) =>
          current && setPreview({ answer: null, sent, failed: true, error: errorMessage(failure) }),
      );
    }, waitMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [key, waitMs]);

  return preview;
}

export interface CurrentPreview<R> {
  answer: R | null;
  error: string | null;
  // A body is out (or about to go) and its answer has not come yet.
  waiting: boolean;
}

// The preview of exactly `body`: forms whose choices name what the previewed change would edit must
// not offer an older answer's choices for a newer body.
export function previewFor<B, R>(preview: Preview<B, R>, body: B | null): CurrentPreview<R> {
  if (body === null) return { answer: null, error: null, waiting: false };
  if (preview.sent === null || JSON.stringify(preview.sent) !== JSON.stringify(body)) {
    return { answer: null, error: null, waiting: true };
  }
  return { answer: preview.answer, error: preview.error, waiting: false };
}
