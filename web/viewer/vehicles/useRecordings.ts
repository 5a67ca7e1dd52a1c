import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import type { ProjectRow } from '../../data';
import {
  checkpointStore,
  createDiveVideoHold,
  deleteTrace,
  discardDiveCheckpoints,
  earliestTime,
  groupTracesIntoDives,
  listTraces,
  releaseDiveCheckpoints,
  saveRecordedDive,
  timestampDiveName,
  writeRovTraceFile,
  type CheckpointStore,
  type Dive,
  type DiveVideoCalls,
  type DiveVideoHold,
  type Trace,
  type TraceSample,
} from '../../dives';
import type { Vehicle, VehicleManager } from '../../fleet';
import type { LeaveGuardState } from '../../shell';
import type { StagedVideo, VideoSource } from '../../video';
import { deletionQuestion } from '../dialogs/deletionQuestion';
import type { Confirm } from '../dialogs/useConfirmation';

/** A dive whose save failed: it waits for the next leave, which saves it again. */
export interface FailedDive {
  vehicleId: string;
  nom: string;
  points: TraceSample[];
  video: StagedVideo | null;
}

/** The project's tracks and their dives, held above the selection, which lists the dives. */
export interface TrackLists {
  tracesProjet: readonly Trace[];
  setTraces: (change: (list: readonly Trace[]) => readonly Trace[]) => void;
  dives: readonly Dive[];
}

export function useTrackLists(): TrackLists {
  const [tracesProjet, setTraces] = useState<readonly Trace[]>([]);
  const dives = useMemo(() => groupTracesIntoDives(tracesProjet), [tracesProjet]);
  return { tracesProjet, setTraces, dives };
}

export interface RecordingsInputs {
  project: Pick<ProjectRow, 'id' | 'name'>;
  tracks: TrackLists;
  manager: VehicleManager;
  vehicles: readonly Vehicle[];
  selectedVehicleId: string;
  confirm: Confirm;
  afficher: (text: string) => void;
  /** Runs the given step at unmount before the runtimes are disposed. */
  setLeaveStep: (step: (() => Promise<void>) | null) => void;
  /** The camera preview the window runs, null when none; leaving the window stops it. */
  videoSource?: VideoSource | null;
  /** Tests give their own encoder calls and checkpoint store. */
  videoCalls?: DiveVideoCalls;
  store?: CheckpointStore;
}

export type RecordingsGuardState = Required<Pick<LeaveGuardState, 'enregistrements' | 'enAttente' | 'videoEnCours' | 'depuisMs'>>;

export interface WindowRecordings {
  /** The window's one video hold, shared by both record panels. */
  hold: DiveVideoHold;
  videoHeld: boolean;
  /** The project's tracks, then the recovered ones; run first among the opening's loads. */
  loadTraces: () => Promise<void>;
  tracesProjet: readonly Trace[];
  /** The selected vehicle's tracks. */
  traces: readonly Trace[];
  /** Tracks without a vehicle, or whose vehicle is no longer listed. */
  tracesSansEngin: readonly Trace[];
  dives: readonly Dive[];
  onSaveTraceRecording: (name: string, samples: TraceSample[], video: StagedVideo | null, vehicleId?: string | null) => Promise<Trace>;
  /** A navigation log's points, saved as a track of the selected vehicle. */
  onImportTrace: (name: string, points: TraceSample[]) => Promise<Trace>;
  onDeleteTrace: (trace: Trace) => void;
  onExportTrace: (trace: Trace) => void;
  etat: () => RecordingsGuardState;
  /** The earliest running start, read every second. */
  enregistrementDepuisMs: number | null;
  arreterEtEnregistrer: () => Promise<void>;
  arreterSansEnregistrer: () => Promise<void>;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
const nameOf = (vehicles: readonly Vehicle[], id: string) => vehicles.find((v) => v.id === id)?.name.trim() || 'Vehicle';

/** The project window's recorded dives: the track lists, saving, deleting, exporting and every way out. */
export function useRecordings(inputs: RecordingsInputs): WindowRecordings {
  const { project, manager, vehicles, selectedVehicleId, confirm, afficher, setLeaveStep } = inputs;
  const { tracesProjet, setTraces, dives } = inputs.tracks;
  const projectId = project.id;
  const [hold] = useState(() => createDiveVideoHold(inputs.videoCalls));
  const [store] = useState(() => inputs.store ?? checkpointStore);
  const failed = useRef<FailedDive[]>([]);
  const videoSource = inputs.videoSource ?? null;
  const live = useRef({ vehicles, selectedVehicleId, projectName: project.name, afficher, videoSource });
  live.current = { vehicles, selectedVehicleId, projectName: project.name, afficher, videoSource };

  const videoHeld = useSyncExternalStore(hold.subscribe, () => hold.held() !== null);
  const append = useCallback((trace: Trace) => setTraces((list) => [...list, trace]), [setTraces]);

  const loadTraces = useCallback(
    () =>
      listTraces(projectId, store).then((list) => setTraces(() => list), (error: unknown) => {
        console.error("Couldn't load the tracks", error);
        live.current.afficher(`Couldn't load the tracks · ${messageOf(error)}`);
      }),
    [projectId, store, setTraces],
  );

  const save = useCallback(
    (dive: FailedDive) => saveRecordedDive(projectId, dive.vehicleId, dive.nom, dive.points, dive.video, (w) => live.current.afficher(w), store),
    [projectId, store],
  );

  const onSaveTraceRecording = useCallback(
    async (name: string, samples: TraceSample[], video: StagedVideo | null, vehicleId?: string | null) => {
      const trace = await save({ vehicleId: vehicleId || live.current.selectedVehicleId, nom: name, points: samples, video });
      append(trace);
      return trace;
    },
    [save, append],
  );
  const onImportTrace = useCallback((name: string, points: TraceSample[]) => onSaveTraceRecording(name, points, null), [onSaveTraceRecording]);

  const onDeleteTrace = useCallback(
    (trace: Trace) => {
      const question = deletionQuestion('trace', trace.name);
      confirm(question.titre, question.message, question.libelle, () => {
        deleteTrace(trace.id).then(
          () => setTraces((list) => list.filter((t) => t.id !== trace.id)),
          (error: unknown) => {
            console.error("Couldn't delete the track", error);
            live.current.afficher(`Couldn't delete the track · ${messageOf(error)}`);
          },
        );
      });
    },
    [confirm, setTraces],
  );

  const onExportTrace = useCallback(
    (trace: Trace) => {
      writeRovTraceFile(projectId, live.current.projectName, trace).catch((error: unknown) => {
        console.error("Couldn't export the track", error);
        live.current.afficher(`Couldn't export the track · ${messageOf(error)}`);
      });
    },
    [projectId],
  );

  const recordingIds = useCallback(() => manager.getVehicleIds().filter((id) => manager.getRuntime(id)?.recorder.isRecording()), [manager]);
  const earliestStart = useCallback(
    () => earliestTime(manager.getVehicleIds().map((id) => manager.getRuntime(id)?.recorder.getDebutMs())),
    [manager],
  );

  // The leave attaches the held video to its vehicle's dive; it is left out only when that
  // vehicle has nothing to save, and only then does the leave dialog say so.
  const videoLeftOut = useCallback(() => {
    const heldBy = hold.held()?.vehicle;
    if (heldBy === undefined) return false;
    const recorder = manager.getRuntime(heldBy)?.recorder;
    return !recorder?.isRecording() || recorder.getSampleCount() === 0;
  }, [hold, manager]);

  const etat = useCallback(
    (): RecordingsGuardState => ({
      enregistrements: recordingIds().map((id) => nameOf(live.current.vehicles, id)),
      enAttente: failed.current.map((dive) => nameOf(live.current.vehicles, dive.vehicleId)),
      videoEnCours: videoLeftOut(),
      depuisMs: earliestStart(),
    }),
    [recordingIds, earliestStart, videoLeftOut],
  );

  const arreterEtEnregistrer = useCallback(async () => {
    const dives = failed.current.splice(0);
    const nom = timestampDiveName(new Date());
    const stopped: FailedDive[] = [];
    // Every recorder stops before the first wait, so nothing records past the leave.
    for (const id of recordingIds()) {
      const points = manager.getRuntime(id)!.recorder.stop();
      if (points.length > 0) stopped.push({ vehicleId: id, nom, points, video: null });
    }
    // The held video goes with its vehicle's dive; its encoder must not outlive the project.
    const heldBy = hold.held()?.vehicle;
    const ended = await hold.endHeldRecording();
    if (ended) {
      const dive = stopped.find((d) => d.vehicleId === heldBy);
      if (dive) {
        dive.video = { stagingPath: ended.stagingPath, offsetMs: ended.recordingStartedAtMs - dive.points[0].timestamp, sourceKind: ended.sourceKind };
      } else {
        await hold.video.discardStagedVideo(ended.stagingPath).catch((error: unknown) => console.error("Couldn't delete a video without a dive", error));
      }
    }
    dives.push(...stopped);
    const results = await Promise.allSettled(dives.map(save));
    let first: unknown = null;
    results.forEach((result, i) => {
      if (result.status === 'fulfilled') return append(result.value);
      failed.current.push(dives[i]);
      first ??= result.reason;
    });
    if (first !== null) throw new Error(messageOf(first));
  }, [manager, recordingIds, hold, save, append]);

  const arreterSansEnregistrer = useCallback(async () => {
    const dropped = failed.current.splice(0);
    for (const id of recordingIds()) dropped.push({ vehicleId: id, nom: '', points: manager.getRuntime(id)!.recorder.stop(), video: null });
    const ended = await hold.endHeldRecording();
    const videos = [ended?.stagingPath, ...dropped.map((d) => d.video?.stagingPath)].filter((p): p is string => typeof p === 'string');
    const errors: unknown[] = [];
    for (const dive of dropped) await discardDiveCheckpoints(dive.points, store).catch((error: unknown) => errors.push(error));
    for (const path of videos) await hold.video.discardStagedVideo(path).catch((error: unknown) => errors.push(error));
    for (const error of errors) console.error("Couldn't clear what a dropped dive left", error);
  }, [manager, recordingIds, hold, store]);

  // At unmount: save what runs, and leave what still fails to the next listing's recovery. The
  // preview goes with the window: the next one starts with none, and nobody watches this one.
  const leave = useRef(arreterEtEnregistrer);
  leave.current = arreterEtEnregistrer;
  useEffect(() => {
    setLeaveStep(async () => {
      try {
        await leave.current();
      } catch (error) {
        console.error("Couldn't save the dive in progress on leaving", error);
      }
      for (const dive of failed.current.splice(0)) releaseDiveCheckpoints(dive.points, store);
      await hold.close(live.current.videoSource !== null);
    });
    return () => setLeaveStep(null);
  }, [setLeaveStep, store, hold]);

  useEffect(
    () => store.onCheckpointFailure((message) => live.current.afficher(`Couldn't checkpoint the dive · ${message}`)),
    [store],
  );

  const [enregistrementDepuisMs, setDepuis] = useState<number | null>(null);
  useEffect(() => {
    const read = () => setDepuis(earliestStart());
    read();
    const timer = setInterval(read, 1000);
    return () => clearInterval(timer);
  }, [earliestStart]);

  const listed = useMemo(() => new Set(vehicles.map((v) => v.id)), [vehicles]);
  const traces = useMemo(() => tracesProjet.filter((t) => t.vehicleId === selectedVehicleId), [tracesProjet, selectedVehicleId]);
  // Until the vehicles are read, only the tracks without a vehicle are known to have none.
  const tracesSansEngin = useMemo(
    () => tracesProjet.filter((t) => t.vehicleId === null || (listed.size > 0 && !listed.has(t.vehicleId))),
    [tracesProjet, listed],
  );

  return {
    hold,
    videoHeld,
    loadTraces,
    tracesProjet,
    traces,
    tracesSansEngin,
    dives,
    onSaveTraceRecording,
    onImportTrace,
    onDeleteTrace,
    onExportTrace,
    etat,
    enregistrementDepuisMs,
    arreterEtEnregistrer,
    arreterSansEnregistrer,
  };
}
