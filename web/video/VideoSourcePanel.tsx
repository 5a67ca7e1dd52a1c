import { useEffect, useId, useState } from 'react';
import { ChoiceRow, Dropdown, type DropdownOption } from '../shell';
import type { VideoDevice, VideoSource, VideoSourceKind } from './types';
import { listCaptureDevices, onVideoWindowReady, openVideoWindow, startVideoPreview, stopVideo } from './videoCommands';
import { videoSourceStatusText } from './videoSourceStatusText';
import './videoSourcePanel.css';

export interface VideoSourcePanelProps {
  /** The running preview's source; null while none runs. */
  source: VideoSource | null;
  onSourceChange: (source: VideoSource | null) => void;
  /** A dive recording with video is running. */
  recordingActive: boolean;
  sansTitre?: boolean;
  /** The section's one-line summary, sent whenever it changes. */
  onResume?: (status: string) => void;
  vehicleId?: string;
  /** The vehicle the feed belongs to. */
  nomEngin?: string;
}

const FEEDS: readonly VideoSourceKind[] = ['rtsp', 'avfoundation'];
const FEED_NAMES: Record<VideoSourceKind, string> = { rtsp: 'RTSP stream', avfoundation: 'Capture card (USB/UVC)' };
const LOCKED_FEED_TITLE = 'Stop the preview to change the feed.';
// Every build of this program lists and records capture cards; a build without them would show
// "RTSP only on this computer." and offer the RTSP feed alone.
const CAPTURE_CARDS_HERE = true;

const messageOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/** The vehicle's video section: which camera feeds it, its preview and the video window. */
export function VideoSourcePanel({
  source,
  onSourceChange,
  recordingActive,
  sansTitre = false,
  onResume,
  vehicleId,
  nomEngin,
}: VideoSourcePanelProps) {
  const [windowConnected, setWindowConnected] = useState(false);
  // A panel mounted while a preview runs starts from that preview's source.
  const [chosenFeed, setFeed] = useState<VideoSourceKind>(source?.kind ?? 'rtsp');
  const [rtspUrl, setRtspUrl] = useState(source?.kind === 'rtsp' ? source.url : '');
  const [devices, setDevices] = useState<VideoDevice[]>([]);
  const [scanning, setScanning] = useState(false);
  const [chosenIndex, setChosenIndex] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const urlId = useId();
  const previewing = source !== null;
  const feed = source?.kind ?? chosenFeed;

  useEffect(() => {
    let active = true;
    let unlisten: (() => void) | undefined;
    void onVideoWindowReady(() => setWindowConnected(true)).then((off) => {
      if (active) unlisten = off;
      else off();
    });
    return () => {
      active = false;
      unlisten?.();
    };
  }, []);

  const status = videoSourceStatusText(feed, previewing, recordingActive);
  useEffect(() => {
    onResume?.(status);
  }, [status, onResume]);

  const scan = async () => {
    setScanning(true);
    setError(null);
    try {
      const found = await listCaptureDevices();
      setDevices(found);
      if (found.length > 0) setChosenIndex((index) => (found.some((d) => d.index === index) ? index : found[0].index));
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setScanning(false);
    }
  };

  const chooseFeed = (next: VideoSourceKind) => {
    if (previewing) return;
    setFeed(next);
    if (next === 'avfoundation' && devices.length === 0 && !scanning) void scan();
  };

  const sourceToStart = (): VideoSource | null => {
    const extra = vehicleId ? { vehicleId } : {};
    if (feed === 'rtsp') {
      const url = rtspUrl.trim();
      return url ? { kind: 'rtsp', url, ...extra } : null;
    }
    const device = devices.find((d) => d.index === chosenIndex);
    return device ? { kind: 'avfoundation', deviceName: device.name, ...extra } : null;
  };

  const start = async () => {
    const next = sourceToStart();
    if (!next) return;
    setBusy(true);
    setError(null);
    try {
      await startVideoPreview(next);
      onSourceChange(next);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setBusy(false);
    }
  };

  const stop = async () => {
    setBusy(true);
    try {
      await stopVideo();
      onSourceChange(null);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setBusy(false);
    }
  };

  const openWindow = () => {
    setWindowConnected(false);
    openVideoWindow().catch((failure) => setError(messageOf(failure)));
  };

  const canStart = !busy && !previewing && sourceToStart() !== null;
  const deviceOptions: DropdownOption<string>[] = devices.map((d) => ({ valeur: d.index, libelle: d.name }));
  const chosenDevice = devices.find((d) => d.index === chosenIndex);
  const deviceText = chosenDevice?.name ?? (devices.length === 0 ? (scanning ? 'Scanning…' : 'No devices found') : '');

  return (
    <section className="video-source">
      {sansTitre ? null : <h3 className="properties-section-title">Video</h3>}
      <p className="rov-hint">A live feed in its own window, recorded alongside a dive whenever one is recording.</p>
      <div className="rov-button-row">
        <button type="button" className="wizard-button" onClick={openWindow}>
          Open video window
        </button>
      </div>
      <div className="control-row">
        <span className="control-row-libelle">Window status</span>
        <span className="video-source-value" data-state={windowConnected ? 'on' : 'off'}>
          {windowConnected ? 'Connected' : 'Not connected'}
        </span>
      </div>
      {CAPTURE_CARDS_HERE ? (
        <div title={previewing ? LOCKED_FEED_TITLE : undefined}>
          <div className={previewing ? 'rov-verrou' : undefined} aria-disabled={previewing || undefined}>
            <ChoiceRow<VideoSourceKind>
              libelle="Feed"
              valeurs={FEEDS}
              valeur={feed}
              nom={(kind) => FEED_NAMES[kind]}
              onChoisir={chooseFeed}
            />
          </div>
        </div>
      ) : (
        <p className="rov-hint">RTSP only on this computer.</p>
      )}
      {feed === 'rtsp' ? (
        <div className="control-row">
          <label htmlFor={urlId}>RTSP URL</label>
          <input
            id={urlId}
            type="text"
            autoComplete="off"
            spellCheck={false}
            placeholder="rtsp://192.168.1.20:554/stream"
            value={rtspUrl}
            disabled={previewing}
            onChange={(event) => setRtspUrl(event.target.value)}
          />
        </div>
      ) : (
        <>
          <div className="control-row">
            <span className="control-row-libelle">Device</span>
            <Dropdown<string>
              libelle="Device"
              options={deviceOptions}
              valeur={chosenIndex}
              texte={deviceText}
              eteint={!chosenDevice}
              desactive={previewing || scanning || devices.length === 0}
              onChoisir={setChosenIndex}
            />
          </div>
          <div className="rov-button-row">
            <button type="button" className="wizard-button" disabled={scanning} onClick={() => void scan()}>
              {scanning ? 'Scanning…' : 'Refresh devices'}
            </button>
          </div>
          <p className="rov-hint">
            Any USB/UVC capture device (an AJA U-Tap, for example) shows up here, with no driver to install.
          </p>
        </>
      )}
      <div className="rov-button-row">
        <button type="button" className="wizard-button wizard-button-primary" disabled={!canStart} onClick={() => void start()}>
          Start preview
        </button>
        <button type="button" className="wizard-button" disabled={busy || !previewing} onClick={() => void stop()}>
          Stop
        </button>
      </div>
      {error ? (
        <p className="rov-error-text" role="alert">
          {error}
        </p>
      ) : null}
      {previewing && nomEngin ? (
        <p className="rov-hint">{`The feed belongs to ${nomEngin}: it records with that vehicle's track.`}</p>
      ) : null}
      <div className="control-row">
        <span className="control-row-libelle">Recording</span>
        <span className="video-source-value" data-state={recordingActive ? 'on' : 'off'}>
          {recordingActive ? 'Active (dive recording)' : 'Not recording'}
        </span>
      </div>
      <p className="rov-hint">
        Recording starts and stops with the dive recording on Fly whenever a preview is connected here. There is no separate
        recording control.
      </p>
    </section>
  );
}
