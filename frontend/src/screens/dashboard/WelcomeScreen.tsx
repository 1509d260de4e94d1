import { useState } from "react";
import { useApi } from "../../api/context";
import { UPDATE_CHECK_HINT, UpdateCheckBox, WEBSITE_HOST, WebsiteLink } from "../../shared/update";

// What the Dashboard shows in its place while there are no accounts yet.
export function WelcomeScreen({ onGetStarted }: { onGetStarted: () => void }) {
  const client = useApi();
  const [checkUpdates, setCheckUpdates] = useState(true);

  const getStarted = () => {
    client.setUpdateCheck(checkUpdates).catch(() => undefined);
    onGetStarted();
  };

  return (
    <div className="welcome-overlay">
      <div className="welcome-card">
        <div className="welcome-flower" aria-hidden="true">
          🌸
        </div>
        <h1 className="welcome-title">Welcome to Tallyroost</h1>
        <p className="welcome-message">
          Tallyroost forecasts your financial future — not your spending history.
          <br />
          Set up your accounts, income, and bills once, then watch your forecast grow.
        </p>
        <p className="welcome-message-sub">The first step is to plant a seed — add your first account.</p>
        <button type="button" className="welcome-btn" onClick={getStarted}>
          Add your first account
        </button>
        <UpdateCheckBox className="welcome-update" checked={checkUpdates} onChange={setCheckUpdates} />
        <p className="welcome-update-hint">
          {UPDATE_CHECK_HINT} You can change this at any time in Settings.
        </p>
        <WebsiteLink className="welcome-link">{WEBSITE_HOST}</WebsiteLink>
      </div>
    </div>
  );
}
