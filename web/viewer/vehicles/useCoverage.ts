import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  clearStoredCoverage,
  flushCoverage,
  listCoverageFootprints,
  nextCoverageSeq,
  readCoverageSummary,
  type CoverageControl,
  type CoverageReason,
  type SampleHeight,
} from '../../dives';
import type { CameraConfig, FleetEntry, Vehicle, VehicleManager, VehicleRuntime } from '../../fleet';
import type { EnuProjector } from '../../geo';
import type { SceneManager } from '../../scene';
import { clearCoverageQuestion } from '../dialogs/deletionQuestion';
import type { Confirm } from '../dialogs/useConfirmation';
import { cameraConfigFromSensor } from './cameraConfigFromSensor';

/** What the window's coverage uses of the scene. */
export type CoverageScene = Pick<SceneManager, 'addCoverageFootprint' | 'loadCoverageHistory' | 'clearCoverage' | 'setVehicleCameraConfigProvider'>;

export const COVERAGE_FLUSH_MS = 5000;

export interface CoverageInputs {
  projectId: string;
  scene: CoverageScene | null;
  manager: VehicleManager;
  vehicles: readonly Vehicle[];
  /** Changes whenever a runtime, a wiring or a camera comes or goes. */
  fleet: readonly FleetEntry[];
  cameraConfigs: ReadonlyMap<string, CameraConfig>;
  selectedVehicleId: string;
  /** The primary terrain's projector and seabed, both read when called. */
  projector: () => EnuProjector | null;
  sampleHeight: SampleHeight;
  confirm: Confirm;
  afficher: (text: string) => void;
  /** Registers a step the unmount awaits before the runtimes are disposed. */
  addLeaveStep: (step: () => Promise<void>) => () => void;
}

export interface WindowCoverage {
  /** Whether the vehicle's coverage records. */
  coverageRecordingDe: (vehicleId: string) => boolean;
  /** The selected vehicle's flag. */
  coverageRecording: boolean;
  onStartCoverageRecording: (vehicleId?: string) => void;
  onStopCoverageRecording: (vehicleId?: string) => void;
  /** Asks, then deletes the selected vehicle's stored coverage and its paint. */
  onRequestClearCoverage: () => void;
  /** The record panel's coverage toggle for a vehicle, read afresh on every call. */
  couvertureDe: (vehicleId: string) => CoverageControl;
  prochainSeqCouverture: (vehicleId: string) => Promise<number>;
  resumeCouverture: (vehicleId: string) => Promise<string>;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Why a vehicle cannot record coverage now, in the order the crew must fix them, or null. */
export function coverageReason(camera: CameraConfig | null | undefined, runtime: Pick<VehicleRuntime, 'replayingTraceId' | 'telemetrySource'> | undefined): CoverageReason | null {
  if (camera === undefined) return 'Loading the camera setup';
  if (cameraConfigFromSensor(camera) === null) return 'No camera on this vehicle: set it in Setup › Camera';
  if (runtime?.replayingTraceId() != null) return 'Not while a track is replayed';
  if (runtime?.telemetrySource.getConnectionStatus() !== 'receiving') return 'Needs live navigation data';
  return null;
}

/** The camera coverage of the window's vehicles: painted and stored while it records, loaded once, cleared on request. */
export function useCoverage(inputs: CoverageInputs): WindowCoverage {
  const { projectId, scene, manager, vehicles, fleet, selectedVehicleId, confirm, addLeaveStep } = inputs;
  const live = useRef(inputs);
  live.current = inputs;
  const [recording, setRecording] = useState<ReadonlySet<string>>(new Set());
  const recordingRef = useRef(recording);
  recordingRef.current = recording;

  const onFlushFailure = useCallback((message: string) => live.current.afficher(`Couldn't store the camera coverage · ${message}`), []);
  const flush = useCallback(
    (id: string) => {
      const runtime = manager.getRuntime(id);
      return runtime ? flushCoverage(runtime.coverageRecorder, projectId, id, onFlushFailure) : Promise.resolve();
    },
    [manager, projectId, onFlushFailure],
  );

  // One camera provider per vehicle, reading the configuration the window holds when called.
  const cameraProviders = useRef(new Map<string, () => ReturnType<typeof cameraConfigFromSensor>>());
  const cameraOf = useCallback((id: string) => {
    let provider = cameraProviders.current.get(id);
    if (!provider) cameraProviders.current.set(id, (provider = () => cameraConfigFromSensor(live.current.cameraConfigs.get(id))));
    return provider;
  }, []);

  // Every runtime's recorder gets its providers and its paint whenever the vehicles or the scene change.
  useEffect(() => {
    for (const id of manager.getVehicleIds()) {
      const runtime = manager.getRuntime(id)!;
      const recorder = runtime.coverageRecorder;
      recorder.setStateProvider(() => runtime.telemetrySource.getRenderState());
      recorder.setValidityProvider(() => runtime.telemetrySource.getConnectionStatus() === 'receiving');
      recorder.setProjectorProvider(() => live.current.projector());
      recorder.setSampleHeight((x, z) => live.current.sampleHeight(x, z));
      recorder.setCameraConfigProvider(cameraOf(id));
      recorder.setOnSample(scene ? (footprint) => scene.addCoverageFootprint(id, footprint) : null);
      scene?.setVehicleCameraConfigProvider(id, cameraOf(id));
    }
  }, [manager, scene, fleet, vehicles, cameraOf]);

  // Each vehicle's stored coverage is painted once; a vehicle gone counts as not loaded, so its return loads it again.
  const loaded = useRef(new Set<string>());
  useEffect(() => {
    if (!scene) return;
    const ids = new Set(manager.getVehicleIds());
    for (const id of loaded.current) if (!ids.has(id)) loaded.current.delete(id);
    for (const id of ids) {
      if (loaded.current.has(id)) continue;
      loaded.current.add(id);
      listCoverageFootprints(projectId, id)
        .then((footprints) => (footprints.length > 0 ? scene.loadCoverageHistory(id, footprints) : undefined))
        .catch((error: unknown) => {
          loaded.current.delete(id);
          const name = live.current.vehicles.find((v) => v.id === id)?.name.trim() || 'Vehicle';
          console.error(`Couldn't load the recorded coverage of ${name}`, error);
          live.current.afficher(`Couldn't load the recorded coverage of ${name} · ${messageOf(error)}`);
        });
    }
  }, [scene, manager, projectId, fleet, vehicles]);

  // What a write could not store waits in the recorder for the next flush.
  useEffect(() => {
    const timer = setInterval(() => {
      for (const id of manager.getVehicleIds()) void flush(id);
    }, COVERAGE_FLUSH_MS);
    return () => clearInterval(timer);
  }, [manager, flush]);

  // Leaving stops every coverage recording and stores what it holds before the runtimes go.
  useEffect(
    () =>
      addLeaveStep(async () => {
        const ids = manager.getVehicleIds();
        for (const id of ids) manager.getRuntime(id)?.coverageRecorder.stop();
        await Promise.all(ids.map(flush));
      }),
    [addLeaveStep, manager, flush],
  );

  const setFlag = (id: string, on: boolean) =>
    setRecording((now) => {
      if (now.has(id) === on) return now;
      const next = new Set(now);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  const onStartCoverageRecording = useCallback(
    (vehicleId?: string) => {
      const id = vehicleId ?? live.current.selectedVehicleId;
      const runtime = manager.getRuntime(id);
      if (!runtime) return;
      // Sequence numbers go on from the stored ones, so a new pass never overwrites an old one.
      nextCoverageSeq(projectId, id).then(
        (seq) => {
          if (manager.getRuntime(id) !== runtime) return;
          runtime.coverageRecorder.start(seq);
          setFlag(id, true);
        },
        (error: unknown) => {
          console.error("Couldn't start the camera coverage", error);
          live.current.afficher(`Couldn't start the camera coverage · ${messageOf(error)}`);
        },
      );
    },
    [manager, projectId],
  );

  const onStopCoverageRecording = useCallback(
    (vehicleId?: string) => {
      const id = vehicleId ?? live.current.selectedVehicleId;
      manager.getRuntime(id)?.coverageRecorder.stop();
      setFlag(id, false);
      void flush(id);
    },
    [manager, flush],
  );

  const onRequestClearCoverage = useCallback(() => {
    const id = live.current.selectedVehicleId;
    const question = clearCoverageQuestion(live.current.vehicles.find((v) => v.id === id)?.name);
    confirm(question.titre, question.message, question.libelle, () => {
      const runtime = manager.getRuntime(id);
      if (!runtime) return;
      // The paint goes only once the rows have: the screen never shows as cleared what is still stored.
      clearStoredCoverage(runtime.coverageRecorder, projectId, id).then(
        () => live.current.scene?.clearCoverage(id),
        (error: unknown) => {
          console.error("Couldn't clear the coverage", error);
          live.current.afficher(`Couldn't clear the coverage · ${messageOf(error)}`);
        },
      );
    });
  }, [confirm, manager, projectId]);

  const coverageRecordingDe = useCallback((id: string) => recordingRef.current.has(id), []);
  const couvertureDe = useCallback(
    (id: string): CoverageControl => {
      const raison = coverageReason(live.current.cameraConfigs.get(id), manager.getRuntime(id));
      return {
        disponible: raison === null,
        raison,
        enCours: recordingRef.current.has(id),
        onStart: () => onStartCoverageRecording(id),
        onStop: () => onStopCoverageRecording(id),
      };
    },
    [manager, onStartCoverageRecording, onStopCoverageRecording],
  );

  const prochainSeqCouverture = useCallback((id: string) => nextCoverageSeq(projectId, id), [projectId]);
  const resumeCouverture = useCallback((id: string) => readCoverageSummary(projectId, id), [projectId]);

  return useMemo(
    () => ({
      coverageRecordingDe,
      coverageRecording: recording.has(selectedVehicleId),
      onStartCoverageRecording,
      onStopCoverageRecording,
      onRequestClearCoverage,
      couvertureDe,
      prochainSeqCouverture,
      resumeCouverture,
    }),
    [coverageRecordingDe, recording, selectedVehicleId, onStartCoverageRecording, onStopCoverageRecording, onRequestClearCoverage, couvertureDe, prochainSeqCouverture, resumeCouverture],
  );
}
