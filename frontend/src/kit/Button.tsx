import type { ReactNode } from "react";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger";
export type ButtonSize = "sm" | "md" | "lg";

export interface ButtonProps {
  children?: ReactNode;
  onClick?: () => void;
  variant?: ButtonVariant;
  size?: ButtonSize;
  disabled?: boolean;
  type?: "button" | "submit" | "reset";
  className?: string;
  icon?: ReactNode;
  autoFocus?: boolean;
  title?: string;
  // For a button that stands for a choice: whether it is the chosen one (read out, not only drawn).
  pressed?: boolean;
}

export function classNames(...names: Array<string | false | null | undefined>): string {
  return names.filter(Boolean).join(" ");
}

export function Button({
  children,
  onClick,
  variant = "primary",
  size = "md",
  disabled = false,
  type = "button",
  className,
  icon,
  autoFocus = false,
  title,
  pressed,
}: ButtonProps) {
  return (
    <button
      type={type}
      className={classNames("btn", `btn-${variant}`, `btn-${size}`, className)}
      onClick={onClick}
      disabled={disabled}
      autoFocus={autoFocus}
      title={title}
      aria-pressed={pressed}
    >
      {icon !== undefined && icon !== null && <span className="btn-icon">{icon}</span>}
      {children}
    </button>
  );
}
