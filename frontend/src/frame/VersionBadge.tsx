import { useAppPrefs } from "../shared/update";

const PREVIEW_VERSION = /^(\d+\.\d+\.\d+)-preview\.(\d+)$/;

export function versionText(version: string): string {
  const preview = PREVIEW_VERSION.exec(version);
  if (preview) return `Version ${preview[1]} preview ${preview[2]}`;
  return `Version ${version} · beta`;
}

// The running version under the logo; opens the versions section of Settings.
export function VersionBadge({ onOpen }: { onOpen: () => void }) {
  const { current_version: version } = useAppPrefs();
  if (typeof version !== "string") return null;
  return (
    <button
      type="button"
      className="sidebar-version"
      title="Version and new versions (Settings)"
      onClick={onOpen}
    >
      {versionText(version)}
    </button>
  );
}
