import type { ReactNode } from "react";
import { PRODUCT_WEBSITE } from "../../api";
import { useApi } from "../../api/context";

// A link to the product's website that the program opens in the user's browser instead of the
// page's own window following it.
export function WebsiteLink({ className, children }: { className?: string; children?: ReactNode }) {
  const client = useApi();
  return (
    <a
      className={className}
      href={PRODUCT_WEBSITE}
      onClick={(event) => {
        event.preventDefault();
        client.openWebsite().catch(() => undefined);
      }}
    >
      {children}
    </a>
  );
}
