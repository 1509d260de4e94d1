import { useRef, useState } from "react";
import { classNames } from "../kit";

// The product name with a flower growing out of its first "o". The flower blooms a few times when
// the logo first shows, then rests; pointing at the logo once it rests makes it bloom once more.
export function AppLogo({ className = "logo-text" }: { className?: string }) {
  const [again, setAgain] = useState(0);
  const resting = useRef(false);
  const bloomAgain = () => {
    if (!resting.current) return;
    resting.current = false;
    setAgain((n) => n + 1);
  };
  return (
    <span className={className} onMouseEnter={bloomAgain}>
      Tallyr
      <span className="o-anchor">
        o
        <span
          // A new element for each bloom: a finished animation does not start over on its own.
          key={again}
          className={classNames("o-bloom", again > 0 && "o-bloom-again")}
          aria-hidden="true"
          onAnimationEnd={() => (resting.current = true)}
        >
          🌸
        </span>
      </span>
      ost
    </span>
  );
}
