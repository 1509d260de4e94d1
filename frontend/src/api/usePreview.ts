// The one way a form previews what a change would do: the body is sent once the user has stopped
// changing it for `waitMs`, and only the answer to the newest body is kept. A null body (the form
// is not complete) clears the preview at once.
import { useEffect, useRef, useState } from "react";

export interface Preview<B, R> {
  // The answer and the body it answers; both null when there is nothing to show.
  answer: R | null;
  sent: B | null;
  failed: boolean;
}

const NONE = { answer: null, sent: null, failed: false };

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
        (answer) => current && setPreview({ answer, sent, failed: false }),
        () => current && setPreview({ answer: null, sent, failed: true }),
      );
    }, waitMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [key, waitMs]);

  return preview;
}
