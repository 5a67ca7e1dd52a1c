import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { DivePlayer, diveGhostSpec, findDiveOfTrace, trackReplayRefusal, type Dive, type Trace } from '../../dives';
import type { Vehicle, VehicleManager } from '../../fleet';
import { timelineStripHeight } from '../../ocean';
import type { SceneManager } from '../../scene';

/** What the window's replays use of the scene. */
export type ReplayScene = Pick<SceneManager, 'setFantome' | 'effacerFantomes'>;

/** Each open bottom strip takes its height and the gap above it. */
export const STRIP_GAP_PX = 12;

export interface ReplaysInputs {
  scene: ReplayScene | null;
  manager: VehicleManager;
  vehicles: readonly Vehicle[];
  selectedVehicleId: string;
  tracesProjet: readonly Trace[];
  dives: readonly Dive[];
  /** The primary terrain's id: the ghosts are drawn on it. */
  primaryLayerId: string | null;
  afficher: (text: string) => void;
  /** Shows the selected vehicle, which a track replay moves. */
  showVehicle: () => void;
  /** Drops the selection when it is a dive. */
  dropDiveSelection: () => void;
  /** Makes the dive the window's selection, which starts its replay at once. */
  chooseDive?: (diveId: string) => void;
  /** Whether a wave strip shows below the dive's (later work). */
  waveStripShown?: boolean;
}

export interface WindowReplays {
  onLoadForReplay: (trace: Trace) => void;
  onStopReplay: () => void;
  /** The selection's start, after its delay for a choice in the site tree. */
  startReplay: (diveId: string) => void;
  onRejouerPlongee: (trace: Trace) => void;
  /** The dive replayed, for its strip; null while none is. */
  rejeu: DivePlayer | null;
  arreterPlongee: () => void;
  /** The strip's place: 1 above a wave strip, else 0. */
  rang: number;
  /** What the viewport reserves below for the open bottom strips. */
  friseH: number;
  /** The replayed dive's tracks, for the frame of a project without terrain or centre. */
  tracesRejouees: () => readonly Trace[];
}

/** The window's replays: a track on its own vehicle, and a whole dive as ghosts beside the live vehicles. */
export function useReplays(inputs: ReplaysInputs): WindowReplays {
  const { manager, tracesProjet, dives, waveStripShown = false } = inputs;
  const live = useRef(inputs);
  live.current = inputs;
  const [rejeu, setRejeu] = useState<DivePlayer | null>(null);
  const playing = useRef<DivePlayer | null>(null);

  const onLoadForReplay = useCallback(
    (trace: Trace) => {
      const { selectedVehicleId, vehicles, afficher, showVehicle } = live.current;
      const runtime = manager.getRuntime(selectedVehicleId);
      if (!runtime) return;
      const name = vehicles.find((v) => v.id === selectedVehicleId)?.name.trim() || 'This vehicle';
      const refusal = trackReplayRefusal(name, runtime.telemetrySource.getConnectionStatus(), runtime.telemetrySource.isDemo());
      if (refusal) return afficher(refusal);
      runtime.replayTrack(trace);
      showVehicle();
    },
    [manager],
  );

  const onStopReplay = useCallback(() => manager.getRuntime(live.current.selectedVehicleId)?.stopReplay(), [manager]);

  // A deleted track stops its replay.
  useEffect(() => {
    const ids = new Set(tracesProjet.map((t) => t.id));
    for (const id of manager.getVehicleIds()) {
      const runtime = manager.getRuntime(id)!;
      const replayed = runtime.replayingTraceId();
      if (replayed !== null && !ids.has(replayed)) runtime.stopReplay();
    }
  }, [tracesProjet, manager]);

  const clear = useCallback(() => {
    const player = playing.current;
    if (!player) return;
    playing.current = null;
    player.dispose();
    live.current.scene?.effacerFantomes();
  }, []);

  const arreterPlongee = useCallback(() => {
    if (!playing.current) return;
    clear();
    setRejeu(null);
    live.current.dropDiveSelection();
  }, [clear]);

  const play = useCallback(
    (dive: Dive) => {
      if (playing.current?.plongee.id === dive.id) return;
      clear();
      const player = new DivePlayer(dive);
      playing.current = player;
      const { scene, vehicles, primaryLayerId } = live.current;
      const ghosts = vehicles.map((v) => ({ id: v.id, nom: v.name.trim() || 'Vehicle', couleur: v.color, type: v.type }));
      for (const trace of dive.traces) {
        const { key, spec } = diveGhostSpec(trace, dive, ghosts, player, primaryLayerId);
        scene?.setFantome(key, spec);
      }
      player.play();
      setRejeu(player);
    },
    [clear],
  );

  const startReplay = useCallback(
    (diveId: string) => {
      const dive = live.current.dives.find((d) => d.id === diveId);
      if (dive) play(dive);
    },
    [play],
  );
  const onRejouerPlongee = useCallback(
    (trace: Trace) => {
      const dive = findDiveOfTrace(live.current.dives, trace.id);
      if (!dive) return;
      const { chooseDive } = live.current;
      if (chooseDive) chooseDive(dive.id);
      else play(dive);
    },
    [play],
  );

  // The replay ends with the last of its tracks.
  useEffect(() => {
    const player = playing.current;
    if (!player) return;
    const ids = new Set(dives.flatMap((d) => d.traces.map((t) => t.id)));
    if (!player.plongee.traces.some((t) => ids.has(t.id))) arreterPlongee();
  }, [dives, arreterPlongee]);

  useEffect(() => clear, [clear]);

  const tracesRejouees = useCallback(() => playing.current?.plongee.traces ?? [], []);
  const stripsOpen = (rejeu ? 1 : 0) + (waveStripShown ? 1 : 0);
  return useMemo(
    () => ({
      onLoadForReplay,
      onStopReplay,
      startReplay,
      onRejouerPlongee,
      rejeu,
      arreterPlongee,
      rang: waveStripShown ? 1 : 0,
      friseH: stripsOpen * (timelineStripHeight + STRIP_GAP_PX),
      tracesRejouees,
    }),
    [onLoadForReplay, onStopReplay, startReplay, onRejouerPlongee, rejeu, arreterPlongee, waveStripShown, stripsOpen, tracesRejouees],
  );
}
