import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { SceneManager } from '../../scene';
import { createEnuProjector } from '../../geo';
import { measureFrameOf, saveMeasurement, type MeasureFrame, type Measurement, type MeasurementType } from '../../terrain';
import type { TerrainLayer } from '../terrainLayer';
import {
  clickStep,
  drawDraft,
  DRAFT_ID,
  EMPTY_DRAFT,
  finishStep,
  withoutLastPoint,
  type Draft,
  type MeasuringInputs,
  type TerrainClick,
} from './measuring';

const frameOfLayer = (layer: TerrainLayer): MeasureFrame => measureFrameOf(createEnuProjector(layer.origin));

export type MeasuringScene = Pick<
  SceneManager,
  'setOnTerrainClickForMeasurement' | 'setOnMeasurementFinish' | 'upsertMeasurement' | 'removeMeasurement' | 'sampleContextElevation'
>;

interface MeasuringHookInputs {
  scene: MeasuringScene | null;
  projectId: string;
  tool: MeasurementType | null;
  terrains: readonly TerrainLayer[];
  onMeasured(measurement: Measurement): void;
  afficher(texte: string): void;
  /** Put the measure tool down (Escape without a draft). */
  disarm(): void;
}

/** User-timing marks around a finished measurement, read by the bench. */
export const MEASURE_FINISH_MARKS = { start: 'measure-finish-start', stored: 'measure-finish-stored', pushed: 'measurements-pushed' } as const;

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The draft under the armed measure tool, its clicks and keys, and the store of what it finishes. */
export function useMeasuring({ scene, projectId, tool, terrains, onMeasured, afficher, disarm }: MeasuringHookInputs) {
  const [draft, setDraftState] = useState<Draft>(EMPTY_DRAFT);
  const draftRef = useRef(draft);
  // While a finished measurement is being stored, clicks and keys wait.
  const storing = useRef(false);
  const live = useRef({ scene, projectId, tool, terrains, onMeasured, afficher, disarm });
  live.current = { scene, projectId, tool, terrains, onMeasured, afficher, disarm };

  const setDraft = useCallback((next: Draft) => {
    draftRef.current = next;
    setDraftState(next);
    const current = live.current.scene;
    if (current) drawDraft(current as Parameters<typeof drawDraft>[0], live.current.tool, next);
  }, []);

  const inputs = useMemo<MeasuringInputs>(
    () => ({
      terrain: (layerId) => {
        const layer = live.current.terrains.find((t) => t.id === layerId);
        return layer
          ? { heightGrid: layer.mesh.heightGrid, resolutionMeters: layer.mesh.resolutionMeters, frame: frameOfLayer(layer) }
          : null;
      },
      contextElevation: (layerId, x, z) => live.current.scene?.sampleContextElevation(layerId, x, z) ?? null,
      newId: () => crypto.randomUUID(),
      now: () => new Date().toISOString(),
    }),
    [],
  );

  const store = useCallback(async (measurement: Measurement) => {
    storing.current = true;
    performance.mark(MEASURE_FINISH_MARKS.start);
    try {
      await saveMeasurement(live.current.projectId, measurement);
      performance.mark(MEASURE_FINISH_MARKS.stored);
    } catch (error) {
      // Nothing is added; the draft stays as it was for another try.
      live.current.afficher(`Couldn't save the measurement · ${messageOf(error)}`);
      return;
    } finally {
      storing.current = false;
    }
    setDraft(EMPTY_DRAFT);
    live.current.onMeasured(measurement);
  }, [setDraft]);

  const click = useCallback(
    (hit: TerrainClick) => {
      const armed = live.current.tool;
      if (armed === null || storing.current) return;
      const step = clickStep(armed, draftRef.current, hit, inputs);
      if (step.done) void store(step.done);
      else if (step.draft !== draftRef.current) setDraft(step.draft);
    },
    [inputs, setDraft, store],
  );

  const finish = useCallback(() => {
    const armed = live.current.tool;
    if (armed === null || storing.current) return;
    const done = finishStep(armed, draftRef.current, inputs);
    if (done) void store(done);
  }, [inputs, store]);

  const escape = useCallback(() => {
    if (storing.current) return;
    if (draftRef.current.points.length > 0) setDraft(EMPTY_DRAFT);
    else live.current.disarm();
  }, [setDraft]);

  const backspace = useCallback(() => {
    if (storing.current || draftRef.current.points.length === 0) return;
    setDraft(withoutLastPoint(draftRef.current));
  }, [setDraft]);

  useEffect(() => {
    if (!scene) return undefined;
    scene.setOnTerrainClickForMeasurement(tool === null ? null : click);
    scene.setOnMeasurementFinish(tool === null ? null : finish);
    return () => {
      scene.setOnTerrainClickForMeasurement(null);
      scene.setOnMeasurementFinish(null);
    };
  }, [scene, tool, click, finish]);

  // Every disarming or change of tool drops the draft, so no stale line stays drawn.
  useEffect(() => {
    if (draftRef.current.points.length === 0) return;
    draftRef.current = EMPTY_DRAFT;
    setDraftState(EMPTY_DRAFT);
    scene?.removeMeasurement(DRAFT_ID);
  }, [tool]);

  return { draftPoints: draft.points.length, click, finish, escape, backspace };
}
