import { useEffect, useState } from 'react';
import { emit } from '../../shell/bridge';
import { onVideoPreview } from '../videoCommands';
import './videoWindow.css';

export const NO_VIDEO_SOURCE = 'No video source connected.';

/** The video window's page: the live picture of the running preview, else a placeholder. */
export function VideoWindowApp() {
  const [liveUrl, setLiveUrl] = useState<string | null>(null);

  useEffect(() => {
    let active = true;
    let unlisten: (() => void) | undefined;
    // Announced before subscribing: a preview started earlier is not replayed to a new window.
    void (async () => {
      try {
        await emit('video-window-ready');
      } catch {
        // A window that cannot announce itself still shows what it is sent.
      }
      const off = await onVideoPreview(({ url }) => setLiveUrl(url));
      if (active) unlisten = off;
      else off();
    })();
    return () => {
      active = false;
      unlisten?.();
    };
  }, []);

  return (
    <div className="video-window-app">
      {liveUrl ? (
        <img key={liveUrl} className="video-window-preview" src={liveUrl} alt="Live video feed" />
      ) : (
        <div className="video-window-placeholder">{NO_VIDEO_SOURCE}</div>
      )}
    </div>
  );
}
