// The product name with a flower growing out of its first "o".
export function AppLogo({ className = "logo-text" }: { className?: string }) {
  return (
    <span className={className}>
      Tallyr
      <span className="o-anchor">
        o
        <span className="o-bloom" aria-hidden="true">
          🌸
        </span>
      </span>
      ost
    </span>
  );
}
