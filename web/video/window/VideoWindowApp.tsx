import { useEffect, useRef, useState } from 'react';
import { emit, type UnlistenFn } from '../../shell/bridge';
import { onVideoPreview, onVideoReplayLoad, onVideoSync, recordingUrl } from '../videoCommands';
import { probeRecording } from './recordingProbe';
import { applyVideoSync } from './videoSync';
import './videoWindow.css';

export const NO_VIDEO_SOURCE = 'No video source connected.';
export const LOADING_RECORDING = 'Loading recording…';
export const LOAD_FAILED = 'Failed to load recording: ';
const UNPLAYABLE = 'the video cannot be played';

interface Recording {
  url: string;
  /** The load it came from: a new load, even of the same file, gets a new element. */
  load: number;
}

const reasonOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/**
 * The video window's page: a saved dive video kept in step with the replay, else the live
 * picture of the running preview, else a placeholder.
 */
export function VideoWindowApp() {
  const [liveUrl, setLiveUrl] = useState<string | null>(null);
  const [recording, setRecording] = useState<Recording | null>(null);
  const [loading, setLoading] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const video = useRef<HTMLVideoElement | null>(null);
  const latestLoad = useRef(0);

  useEffect(() => {
    let active = true;
    const unlisteners: UnlistenFn[] = [];

    const load = async (videoPath: string | null) => {
      const load = ++latestLoad.current;
      // The shown recording goes at once, so a failing load shows its error rather than a stale picture.
      setRecording(null);
      setLoadError(null);
      if (!videoPath) {
        setLoading(false);
        return;
      }
      setLoading(true);
      let url: string;
      try {
        url = await probeRecording(recordingUrl(videoPath));
      } catch (error) {
        if (load !== latestLoad.current) return;
        setLoading(false);
        setLoadError(reasonOf(error));
        return;
      }
      if (load === latestLoad.current) setRecording({ url, load });
    };

    // Announced before subscribing: a preview started earlier is not replayed to a new window.
    void (async () => {
      try {
        await emit('video-window-ready');
      } catch {
        // A window that cannot announce itself still shows what it is sent.
      }
      const subscriptions = [
        onVideoPreview(({ url }) => setLiveUrl(url)),
        onVideoReplayLoad(({ videoPath }) => void load(videoPath)),
        onVideoSync((payload) => applyVideoSync(video.current, payload)),
      ];
      for (const subscription of subscriptions) {
        const off = await subscription;
        if (active) unlisteners.push(off);
        else off();
      }
    })();
    return () => {
      active = false;
      latestLoad.current++;
      for (const off of unlisteners) off();
    };
  }, []);

  const loaded = (load: number) => {
    if (load === latestLoad.current) setLoading(false);
  };
  const failed = (load: number, element: HTMLVideoElement) => {
    if (load !== latestLoad.current) return;
    setRecording(null);
    setLoading(false);
    setLoadError(element.error?.message || UNPLAYABLE);
  };

  let shown;
  if (recording || loading) {
    shown = (
      <div className="video-window-stage">
        {recording && (
          <video
            key={recording.load}
            ref={video}
            className="video-window-preview"
            src={recording.url}
            playsInline
            preload="auto"
            onLoadedData={() => loaded(recording.load)}
            onError={(event) => failed(recording.load, event.currentTarget)}
          />
        )}
        {loading && <div className="video-window-loading-overlay">{LOADING_RECORDING}</div>}
      </div>
    );
  } else if (liveUrl) {
    shown = <img key={liveUrl} className="video-window-preview" src={liveUrl} alt="Live video feed" />;
  } else {
    shown = <div className="video-window-placeholder">{loadError ? LOAD_FAILED + loadError : NO_VIDEO_SOURCE}</div>;
  }
  return <div className="video-window-app">{shown}</div>;
}
