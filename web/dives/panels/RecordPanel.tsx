import { useEffect, useRef, useState } from 'react';
import { ConfirmDialog, ToggleRow } from '../../shell';
import type { VideoSource } from '../../video';
import type { DiveVideoHold } from '../recording/diveVideoHold';
import type { Trace } from '../recording/types';
import { defaultDiveName, groupedCount, pointCount } from './diveNames';
import { PendingDiveView } from './PendingDiveView';
import { cleanUpDiscarded, closingSaveFailed, discardVideoFile, errorText, savedName, stagedVideo } from './pendingDives';
import { RecordHeader } from './RecordHeader';
import type { CoverageControl, PanelRuntime, PendingDive, SaveRecording } from './types';
import { useRefresh } from './useRefresh';
import './recordPanel.css';

export const REPLAY_BLOCKS_TEXT = 'Not while a replay runs: the viewport shows one vehicle source at a time.';
export const NOT_WHILE_REPLAYING = 'Not available while a replay is running.';
export const NO_SAMPLES_TEXT = 'No position received while recording: nothing to save.';
export const NO_SAMPLES_VIDEO_TEXT = 'No position received while recording: nothing to save, and its video was discarded.';
const TRACK_TITLE = 'Position, heading, depth and tilt, once per second';
const COVERAGE_TITLE = 'What the camera sees of the seabed, painted as the vehicle flies';

export interface RecordPanelProps {
  runtime: PanelRuntime;
  /** The vehicle's tracks. */
  traces: readonly Trace[];
  onSaveRecording: SaveRecording;
  videoSource: VideoSource | null;
  onVideoRecordingActiveChange: (active: boolean) => void;
  /** The camera coverage's calls; without them the panel offers no coverage. */
  couverture?: CoverageControl;
  /** The window's video hold, which outlives the panel. */
  hold: DiveVideoHold;
}

export function RecordPanel({ runtime, traces, onSaveRecording, videoSource, onVideoRecordingActiveChange, couverture, hold }: RecordPanelProps) {
  const vehicleId = runtime.vehicleId;
  const refresh = useRefresh(hold);
  const [wantTrack, setWantTrack] = useState(true);
  const [wantCoverage, setWantCoverage] = useState(true);
  const [pending, setPending] = useState<PendingDive[]>([]);
  const [notice, setNotice] = useState<string | null>(null);
  const [videoError, setVideoError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<number | null>(null);
  // A panel mounted while coverage runs counts its session from now: the coverage keeps no start.
  const [coverageSince, setCoverageSince] = useState<number | null>(() => (couverture?.enCours ? Date.now() : null));
  const nextId = useRef(1);
  const mounted = useRef(true);
  const latest = useRef({ pending, onSaveRecording, onVideoRecordingActiveChange });
  latest.current = { pending, onSaveRecording, onVideoRecordingActiveChange };

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      const { pending: left, onSaveRecording: save } = latest.current;
      for (const dive of left) {
        if (dive.etat === 'sauvegarde') continue;
        const name = savedName(dive.nom);
        Promise.resolve()
          .then(() => save(name, dive.samples, dive.video, dive.vehicleId))
          .catch((error) => closingSaveFailed(name, error, [dive]));
      }
    };
  }, []);

  const replaying = runtime.replayingTraceId() !== null;
  const recorder = runtime.recorder;
  const tracking = recorder.isRecording();
  const covering = couverture?.enCours ?? false;
  const recording = tracking || covering;
  const held = hold.held();
  const mine = held?.vehicle === vehicleId;
  const othersVideo = held !== null && !mine;
  const coverageOn = couverture !== undefined && couverture.disponible && wantCoverage;
  const canStart = !replaying && (wantTrack || coverageOn);

  const start = () => {
    if (runtime.replayingTraceId() !== null) return;
    if (!(wantTrack || coverageOn)) return;
    if (coverageOn && couverture && !couverture.enCours) {
      couverture.onStart();
      setCoverageSince(Date.now());
    }
    if (wantTrack) {
      recorder.setStateProvider(() => runtime.telemetrySource.getRenderState());
      recorder.start();
      setVideoError(null);
      setNotice(null);
      hold.bump(vehicleId);
      if (videoSource && hold.held() === null) {
        const { outcome } = hold.startRecording(vehicleId, videoSource, () => latest.current.onVideoRecordingActiveChange(true), recorder);
        void outcome.then(({ error }) => {
          if (error !== null && mounted.current) setVideoError(`Video recording did not start: ${error}`);
        });
      }
    }
    refresh();
  };

  const stop = () => {
    if (couverture?.enCours) couverture.onStop();
    setCoverageSince(null);
    if (recorder.isRecording()) {
      hold.bump(vehicleId);
      const samples = recorder.stop();
      const hadVideo = hold.held()?.vehicle === vehicleId;
      const ended = hold.release(vehicleId);
      if (hadVideo) onVideoRecordingActiveChange(false);
      if (samples.length > 0) {
        const dive: PendingDive = {
          id: nextId.current++,
          vehicleId,
          samples,
          video: stagedVideo(ended, samples),
          nom: defaultDiveName(traces, pending.filter((p) => p.vehicleId === vehicleId).map((p) => p.nom)),
          etat: 'attente',
          erreur: null,
        };
        setPending((list) => [...list, dive]);
      } else {
        if (ended) void discardVideoFile(ended.stagingPath, hold.video);
        setNotice(hadVideo ? NO_SAMPLES_VIDEO_TEXT : NO_SAMPLES_TEXT);
      }
    }
    refresh();
  };

  const update = (id: number, change: Partial<PendingDive>) => setPending((list) => list.map((p) => (p.id === id ? { ...p, ...change } : p)));

  const save = async (dive: PendingDive) => {
    const name = savedName(dive.nom);
    update(dive.id, { etat: 'sauvegarde', erreur: null });
    try {
      await onSaveRecording(name, dive.samples, dive.video, dive.vehicleId);
      if (mounted.current) setPending((list) => list.filter((p) => p.id !== dive.id));
    } catch (error) {
      if (mounted.current) update(dive.id, { etat: 'echec', erreur: errorText(error) });
      else closingSaveFailed(name, error, [dive]);
    }
  };

  const discard = (dive: PendingDive) => {
    setConfirming(null);
    setPending((list) => list.filter((p) => p.id !== dive.id));
    void cleanUpDiscarded([dive], hold.video);
  };

  const mineWaiting = pending.filter((p) => p.vehicleId === vehicleId);
  const shown = mineWaiting[0] ?? null;
  const toConfirm = pending.find((p) => p.id === confirming) ?? null;
  const since = recording ? (recorder.getDebutMs() ?? coverageSince ?? null) : null;

  const videoIdle = othersVideo
    ? "busy with another vehicle's dive"
    : !videoSource
      ? 'with the track while a feed is on'
      : wantTrack
        ? 'recorded with the track'
        : 'only with the track';
  const videoRecording = mine ? 'recording' : othersVideo ? "with another vehicle's dive" : 'not recorded';

  return (
    <section className="enr" aria-label="Record">
      <RecordHeader titre="Record" depuisMs={since} />
      {shown ? (
        <PendingDiveView
          recorded={`Recorded ${groupedCount(shown.samples.length)} samples${shown.video ? ' · video' : ''}`}
          nom={shown.nom}
          etat={shown.etat}
          erreur={shown.erreur}
          more={mineWaiting.length - 1}
          onNom={(nom) => update(shown.id, { nom })}
          onSave={() => void save(shown)}
          onDiscard={() => (shown.video ? setConfirming(shown.id) : discard(shown))}
        />
      ) : null}
      {notice ? (
        <p className="enr-aide" role="status">
          {notice}
        </p>
      ) : null}
      {videoError ? (
        <p className="enr-erreur" role="alert">
          {videoError}
        </p>
      ) : null}
      {recording ? (
        <>
          <dl className="enr-lignes">
            {tracking ? <Line nom="Dive track" valeur={pointCount(recorder.getSampleCount())} /> : null}
            {covering ? <Line nom="Camera coverage" valeur="recording" /> : null}
            {tracking ? <Line nom="Video" valeur={videoRecording} /> : null}
          </dl>
          <div className="enr-boutons">
            <button type="button" className="wizard-button wizard-button-danger-plein" onClick={stop}>
              {tracking ? 'Stop and save…' : 'Stop'}
            </button>
          </div>
        </>
      ) : (
        <>
          <ToggleRow libelle="Dive track" titre={TRACK_TITLE} actif={wantTrack} onChange={setWantTrack} />
          {couverture ? (
            <fieldset className="enr-groupe" disabled={!couverture.disponible}>
              <ToggleRow
                libelle="Camera coverage"
                titre={couverture.disponible ? COVERAGE_TITLE : (couverture.raison ?? undefined)}
                detail={couverture.disponible ? undefined : (couverture.raison ?? undefined)}
                actif={coverageOn}
                onChange={(on) => couverture.disponible && setWantCoverage(on)}
              />
            </fieldset>
          ) : null}
          <dl className="enr-lignes">
            <Line nom="Video" valeur={videoIdle} />
          </dl>
          <div className="enr-boutons">
            <button
              type="button"
              className="wizard-button wizard-button-primary"
              disabled={!canStart}
              title={replaying ? NOT_WHILE_REPLAYING : !canStart ? 'Turn on the track or the coverage first.' : undefined}
              onClick={start}
            >
              Start recording
            </button>
          </div>
          {replaying ? <p className="enr-aide">{REPLAY_BLOCKS_TEXT}</p> : null}
        </>
      )}
      {toConfirm ? (
        <ConfirmDialog
          title="Discard this recording and its video?"
          message={`${groupedCount(toConfirm.samples.length)} samples and the video recorded with them are deleted. This cannot be undone.`}
          confirmLabel="Discard"
          onConfirm={() => discard(toConfirm)}
          onCancel={() => setConfirming(null)}
        />
      ) : null}
    </section>
  );
}

export function Line({ nom, valeur }: { nom: string; valeur: string }) {
  return (
    <div className="enr-ligne">
      <dt>{nom}</dt>
      <dd>{valeur}</dd>
    </div>
  );
}
