import { useEffect, useRef, useState } from 'react';
import { ConfirmDialog } from '../../shell';
import type { VideoSource } from '../../video';
import type { DiveVideoHold } from '../recording/diveVideoHold';
import type { Trace, TraceSample } from '../recording/types';
import { countWord, defaultDiveName, earliestTime, groupedCount, pointCount } from './diveNames';
import { changeTick, effectiveTicks, recordsText, tickable, videoVehicleOf, type TickChanges, type TickColumn, type Ticks } from './fleetTicks';
import { PendingDiveView } from './PendingDiveView';
import { cleanUpDiscarded, closingSaveFailed, discardVideoFile, errorText, savedName, stagedVideo } from './pendingDives';
import { NO_SAMPLES_TEXT, NO_SAMPLES_VIDEO_TEXT, NOT_WHILE_REPLAYING, REPLAY_BLOCKS_TEXT } from './RecordPanel';
import { RecordHeader } from './RecordHeader';
import type { PanelFleetEntry, PendingFleetDive, PendingTrack, SaveRecording } from './types';
import { useRefresh } from './useRefresh';
import './recordPanel.css';

export interface FleetRecordPanelProps {
  flotte: readonly PanelFleetEntry[];
  selectedVehicleId: string;
  /** All the project's tracks. */
  traces: readonly Trace[];
  onSaveRecording: SaveRecording;
  videoSource: VideoSource | null;
  onVideoRecordingActiveChange: (active: boolean) => void;
  /** The camera coverage's calls; without them the panel offers no coverage. */
  coverageRecordingDe?: (vehicleId: string) => boolean;
  onStartCoverageRecording?: (vehicleId: string) => void;
  onStopCoverageRecording?: (vehicleId: string) => void;
  open: boolean;
  hold: DiveVideoHold;
}

interface SessionVehicle {
  entry: PanelFleetEntry;
  ticks: Ticks;
}

interface Session {
  vehicles: SessionVehicle[];
  startMs: number;
}

const COLUMNS: { column: TickColumn; nom: string }[] = [
  { column: 'trace', nom: 'Track' },
  { column: 'couverture', nom: 'Coverage' },
  { column: 'video', nom: 'Video' },
];

export function emptyTracksText(names: readonly string[]): string {
  return `No position from ${names.join(', ')} while recording: ${names.length === 1 ? 'its track is' : 'their tracks are'} not saved.`;
}

export function keepsVehiclesText(n: number): string {
  return `Switching the vehicle above changes nothing here: the dive keeps ${n === 1 ? 'its vehicle' : `its ${countWord(n)} vehicles`}.`;
}

const trackCount = (n: number) => `${n} ${n === 1 ? 'track' : 'tracks'}`;
const sampleTotal = (dive: PendingFleetDive) => dive.pistes.reduce((sum, t) => sum + t.samples.length, 0);
const summaryOf = (dive: PendingFleetDive) => `${trackCount(dive.pistes.length)} · ${groupedCount(sampleTotal(dive))} samples`;

/** The session of recorders already running when the panel mounts. */
function sessionFromRuntimes(flotte: readonly PanelFleetEntry[], covering: (id: string) => boolean, hold: DiveVideoHold): Session | null {
  const vehicles = flotte
    .map((entry) => ({ entry, ticks: { trace: entry.runtime.recorder.isRecording(), couverture: covering(entry.id), video: hold.held()?.vehicle === entry.id } }))
    .filter((v) => v.ticks.trace || v.ticks.couverture);
  if (vehicles.length === 0) return null;
  return { vehicles, startMs: earliestTime(vehicles.map((v) => v.entry.runtime.recorder.getDebutMs())) ?? Date.now() };
}

export function FleetRecordPanel(props: FleetRecordPanelProps) {
  const { flotte, selectedVehicleId, traces, onSaveRecording, videoSource, onVideoRecordingActiveChange, hold, open } = props;
  const coverageOffered = props.coverageRecordingDe !== undefined && props.onStartCoverageRecording !== undefined && props.onStopCoverageRecording !== undefined;
  const covering = (id: string) => props.coverageRecordingDe?.(id) ?? false;
  const refresh = useRefresh(hold, open);
  const [changes, setChanges] = useState<TickChanges>({});
  const [session, setSession] = useState<Session | null>(() => sessionFromRuntimes(flotte, covering, hold));
  const [pending, setPending] = useState<PendingFleetDive[]>([]);
  const [notice, setNotice] = useState<string | null>(null);
  const [videoError, setVideoError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<number | null>(null);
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
        if (dive.etat !== 'sauvegarde') void saveTracks(dive, save).then((failed) => failed && closingSaveFailed(savedName(dive.nom), failed.error, failed.left));
      }
    };
  }, []);

  const replaying = flotte.some((e) => e.runtime.replayingTraceId() !== null);
  const videoVehicle = videoVehicleOf(flotte, videoSource, selectedVehicleId);
  const rows = flotte.map((entry) => {
    const cells = tickable(entry, coverageOffered, videoVehicle);
    return { entry, cells, ticks: effectiveTicks(entry, cells, changes) };
  });
  const ticked = rows.filter((r) => r.ticks.trace || r.ticks.couverture);
  const canStart = !replaying && ticked.length > 0;

  const start = () => {
    if (flotte.some((e) => e.runtime.replayingTraceId() !== null) || ticked.length === 0) return;
    for (const { entry, ticks } of ticked) {
      hold.bump(entry.id);
      if (ticks.trace) {
        const runtime = entry.runtime;
        runtime.recorder.setStateProvider(() => runtime.telemetrySource.getRenderState());
        runtime.recorder.start();
      }
      if (ticks.couverture && !covering(entry.id)) props.onStartCoverageRecording?.(entry.id);
    }
    setNotice(null);
    setVideoError(null);
    setSession({
      vehicles: ticked.map(({ entry, ticks }) => ({ entry, ticks })),
      startMs: earliestTime(ticked.map((r) => r.entry.runtime.recorder.getDebutMs())) ?? Date.now(),
    });
    const withVideo = ticked.find((r) => r.ticks.video);
    if (withVideo && videoSource && hold.held() === null) {
      const { outcome } = hold.startRecording(
        withVideo.entry.id,
        videoSource,
        () => latest.current.onVideoRecordingActiveChange(true),
        withVideo.entry.runtime.recorder,
      );
      void outcome.then(({ error }) => {
        if (error !== null && mounted.current) setVideoError(`Video recording did not start: ${error}`);
      });
    }
    refresh();
  };

  const stop = () => {
    if (!session) return;
    for (const { entry } of session.vehicles) hold.bump(entry.id);
    const held = hold.held();
    const videoOwner = held && session.vehicles.some((v) => v.entry.id === held.vehicle) ? held.vehicle : null;
    // A vehicle deleted meanwhile had its recorders disposed, its rows left for the recovery.
    const present = session.vehicles.filter(({ entry }) => flotte.some((e) => e.id === entry.id));
    // The recorders stop before the video is let go, so their last checkpoint still names it.
    const taken = new Map<string, TraceSample[]>();
    for (const { entry } of present) {
      // A ticked track no longer recording was stopped by the window's leave, which keeps its samples.
      if (entry.runtime.recorder.isRecording()) taken.set(entry.id, entry.runtime.recorder.stop());
    }
    const ended = videoOwner !== null ? hold.release(videoOwner) : null;
    if (videoOwner !== null) onVideoRecordingActiveChange(false);
    const pistes: PendingTrack[] = [];
    const empty: string[] = [];
    for (const { entry, ticks } of present) {
      if (ticks.couverture || covering(entry.id)) props.onStopCoverageRecording?.(entry.id);
      const samples = taken.get(entry.id);
      if (!samples) continue;
      const own = entry.id === videoOwner;
      if (samples.length > 0) {
        pistes.push({ vehicleId: entry.id, nomEngin: entry.nom, samples, video: own ? stagedVideo(ended, samples) : null });
      } else {
        empty.push(entry.nom);
        if (own && ended) void discardVideoFile(ended.stagingPath, hold.video);
      }
    }
    if (pistes.length === 0 && empty.length > 0) setNotice(videoOwner !== null ? NO_SAMPLES_VIDEO_TEXT : NO_SAMPLES_TEXT);
    else if (empty.length > 0) setNotice(emptyTracksText(empty));
    if (pistes.length > 0) {
      const dive: PendingFleetDive = {
        id: nextId.current++,
        pistes,
        nom: defaultDiveName(traces, pending.map((p) => p.nom)),
        nomFige: false,
        etat: 'attente',
        erreur: null,
      };
      setPending((list) => [...list, dive]);
    }
    setSession(null);
    refresh();
  };

  const update = (id: number, change: Partial<PendingFleetDive>) => setPending((list) => list.map((p) => (p.id === id ? { ...p, ...change } : p)));

  const save = async (dive: PendingFleetDive) => {
    update(dive.id, { etat: 'sauvegarde', erreur: null });
    const failed = await saveTracks(dive, onSaveRecording);
    if (!mounted.current) {
      if (failed) closingSaveFailed(savedName(dive.nom), failed.error, failed.left);
      return;
    }
    if (!failed) {
      setPending((list) => list.filter((p) => p.id !== dive.id));
      return;
    }
    const locked = dive.nomFige || failed.left.length < dive.pistes.length;
    const text = errorText(failed.error);
    update(dive.id, {
      pistes: failed.left,
      nomFige: locked,
      nom: locked ? savedName(dive.nom) : dive.nom,
      etat: 'echec',
      erreur: dive.pistes.length > 1 || locked ? `${failed.left[0].nomEngin}: ${text}` : text,
    });
  };

  const discard = (dive: PendingFleetDive) => {
    setConfirming(null);
    setPending((list) => list.filter((p) => p.id !== dive.id));
    void cleanUpDiscarded(dive.pistes, hold.video);
  };

  const shown = pending[0] ?? null;
  const toConfirm = pending.find((p) => p.id === confirming) ?? null;
  const anyTrack = session?.vehicles.some((v) => v.entry.runtime.recorder.isRecording()) ?? false;
  // Once the leave has taken every track and no coverage runs, nothing of the session is left here.
  const sessionOver =
    session !== null && session.vehicles.some((v) => v.ticks.trace) && !anyTrack && !session.vehicles.some((v) => covering(v.entry.id));
  useEffect(() => {
    if (sessionOver) setSession(null);
  }, [sessionOver]);

  return (
    <section className="enr" aria-label="Record dive">
      <RecordHeader titre="Record dive" depuisMs={session ? session.startMs : null} />
      {shown ? (
        <PendingDiveView
          recorded={`Recorded ${summaryOf(shown)}${shown.pistes.some((t) => t.video) ? ' · video' : ''}`}
          nom={shown.nom}
          locked={shown.nomFige}
          etat={shown.etat}
          erreur={shown.erreur}
          more={pending.length - 1}
          onNom={(nom) => !shown.nomFige && update(shown.id, { nom })}
          onSave={() => void save(shown)}
          onDiscard={() => (shown.pistes.some((t) => t.video) ? setConfirming(shown.id) : discard(shown))}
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
      {session ? (
        <>
          <ul className="enr-flotte" aria-label="Vehicles recording">
            {session.vehicles.map(({ entry, ticks }) => (
              <li key={entry.id} className="enr-engin">
                <span className="enr-pastille" style={{ background: entry.couleur }} aria-hidden="true" />
                <span className="enr-engin-nom">{entry.nom}</span>
                <span className="enr-engin-quoi">{recordsText(ticks, ticks.video && hold.held()?.vehicle === entry.id)}</span>
                {ticks.trace ? <span className="enr-engin-points">{pointCount(entry.runtime.recorder.getSampleCount())}</span> : null}
              </li>
            ))}
          </ul>
          <div className="enr-boutons">
            <button type="button" className="wizard-button wizard-button-danger-plein" onClick={stop}>
              {anyTrack ? 'Stop and save…' : 'Stop'}
            </button>
          </div>
          <p className="enr-aide">{keepsVehiclesText(session.vehicles.length)}</p>
        </>
      ) : (
        <>
          <table className="enr-table">
            <caption>What each vehicle records</caption>
            <thead>
              <tr>
                <td />
                {COLUMNS.filter((c) => coverageOffered || c.column !== 'couverture').map((c) => (
                  <th key={c.column} scope="col">
                    {c.nom}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {rows.map(({ entry, cells, ticks }) => (
                <tr key={entry.id}>
                  <th scope="row">
                    <span className="enr-pastille" style={{ background: entry.couleur }} aria-hidden="true" />
                    {entry.nom}
                  </th>
                  {COLUMNS.filter((c) => coverageOffered || c.column !== 'couverture').map((c) => (
                    <td key={c.column}>
                      {cells[c.column] ? (
                        <input
                          type="checkbox"
                          aria-label={`${c.nom}, ${entry.nom}`}
                          checked={ticks[c.column]}
                          onChange={(event) => setChanges((now) => changeTick(now, entry.id, c.column, event.target.checked))}
                        />
                      ) : (
                        <span aria-label={`${c.nom} not available for ${entry.nom}`}>—</span>
                      )}
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
          <p className="enr-aide">A dash under Video: that vehicle has no camera set, or no video feed.</p>
          <div className="enr-boutons">
            <button
              type="button"
              className="wizard-button wizard-button-primary"
              disabled={!canStart}
              title={replaying ? NOT_WHILE_REPLAYING : !canStart ? 'Tick what to record first.' : undefined}
              onClick={start}
            >
              Start recording
            </button>
          </div>
          <p className="enr-aide">One dive, one track per ticked vehicle, saved under that vehicle.</p>
          {replaying ? <p className="enr-aide">{REPLAY_BLOCKS_TEXT}</p> : null}
        </>
      )}
      {toConfirm ? (
        <ConfirmDialog
          title="Discard this dive and its video?"
          message={`${summaryOf(toConfirm)}: the tracks and the video recorded with them are deleted. This cannot be undone.`}
          confirmLabel="Discard"
          onConfirm={() => discard(toConfirm)}
          onCancel={() => setConfirming(null)}
        />
      ) : null}
    </section>
  );
}

/** Saves the tracks in order under one name; at the first failure answers the tracks left. */
async function saveTracks(dive: PendingFleetDive, save: SaveRecording): Promise<{ error: unknown; left: PendingTrack[] } | null> {
  const name = savedName(dive.nom);
  for (let i = 0; i < dive.pistes.length; i++) {
    const track = dive.pistes[i];
    try {
      await save(name, track.samples, track.video, track.vehicleId);
    } catch (error) {
      return { error, left: dive.pistes.slice(i) };
    }
  }
  return null;
}
