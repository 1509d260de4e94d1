import { useState } from "react";
import type { RefObject } from "react";
import { useApi } from "../../api/context";
import { Button, Dialog } from "../../kit";
import { WEBSITE_HOST } from "./texts";
import { useAppPrefs } from "./useAppPrefs";
import { installSteps } from "./updateState";
import type { UpdateOffer } from "./updateState";
import { WebsiteLink } from "./WebsiteLink";

function ignore(): void {}

export interface UpdateNoticeProps {
  info: UpdateOffer;
  onClose: () => void;
  // Shown at start, by itself: where the focus goes when it closes (see Dialog).
  returnTo?: RefObject<HTMLElement>;
}

// A newer version is on offer; after "Download" the same dialog says how to install it.
export function UpdateNotice({ info, onClose, returnTo }: UpdateNoticeProps) {
  const client = useApi();
  const { current_version: currentVersion } = useAppPrefs();
  const [downloadStarted, setDownloadStarted] = useState(false);

  const skip = () => {
    onClose();
    client.skipUpdateVersion(info.version).catch(ignore);
  };
  const download = () => {
    client.openDownload(info.version).then(
      () => setDownloadStarted(true),
      () => {
        onClose();
        client.openWebsite().catch(ignore);
      },
    );
  };

  if (downloadStarted) {
    return (
      <Dialog className="update-dialog" titleId="update-install-title" onClose={onClose} returnTo={returnTo}>
        <h2 className="update-title" id="update-install-title">
          The download has started in your web browser.
        </h2>
        <div className="update-highlights">
          <p className="update-highlights-title">To install it:</p>
          <ol>
            {installSteps(navigator.userAgent).map((step) => (
              <li key={step}>{step}</li>
            ))}
          </ol>
        </div>
        <p className="confirm-sub">Your data stays where it is when you update.</p>
        <div className="confirm-actions update-actions">
          <Button variant="ghost" onClick={onClose}>
            Keep using Tallyroost
          </Button>
          <Button variant="primary" autoFocus onClick={() => client.quitApp().catch(ignore)}>
            Quit Tallyroost
          </Button>
        </div>
      </Dialog>
    );
  }

  return (
    <Dialog className="update-dialog" titleId="update-available-title" onClose={onClose} returnTo={returnTo}>
      <h2 className="update-title" id="update-available-title">
        Tallyroost {info.version} is available.
      </h2>
      {typeof currentVersion === "string" && (
        <p className="confirm-sub">You have version {currentVersion}.</p>
      )}
      {info.highlights.length > 0 && (
        <div className="update-highlights">
          <p className="update-highlights-title">What is new:</p>
          <ul>
            {info.highlights.map((line, i) => (
              <li key={i}>{line}</li>
            ))}
          </ul>
        </div>
      )}
      <p className="confirm-sub">
        <WebsiteLink>More about this version on {WEBSITE_HOST}</WebsiteLink>
      </p>
      <div className="confirm-actions update-actions">
        <Button variant="ghost" onClick={skip}>
          Don't ask again for {info.version}
        </Button>
        <Button variant="ghost" onClick={onClose}>
          Not now
        </Button>
        <Button variant="primary" autoFocus onClick={download}>
          Download {info.version}
        </Button>
      </div>
    </Dialog>
  );
}
