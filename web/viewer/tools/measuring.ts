import {
  measureDistance,
  measureLocalSlope,
  measurePath,
  measurePolygon,
  measureProfile,
  measureSlope,
  type HeightGrid,
  type MeasureFrame,
  type Measurement,
  type MeasurementPoint,
  type MeasurementType,
} from '../../terrain';

export const DRAFT_ID = 'draft-measurement';

/** The points clicked so far, on the terrain of the first one. */
export interface Draft {
  points: MeasurementPoint[];
  layerId: string | null;
}

export const EMPTY_DRAFT: Draft = { points: [], layerId: null };

export interface MeasuringTerrain {
  heightGrid: HeightGrid;
  resolutionMeters: number;
  /** reads true depths from the terrain's tangent frame */
  frame: MeasureFrame;
}

export interface MeasuringInputs {
  /** The terrain's grid, or null once it is gone. */
  terrain(layerId: string): MeasuringTerrain | null;
  contextElevation(layerId: string, x: number, z: number): number | null;
  newId(): string;
  now(): string;
}

export interface TerrainClick extends MeasurementPoint {
  layerId: string;
}

/** A click's outcome: the draft to keep, and a finished measurement to store. */
export interface Step {
  draft: Draft;
  done: Measurement | null;
}

function record(type: MeasurementType, points: MeasurementPoint[], result: unknown, layerId: string, inputs: MeasuringInputs): Measurement {
  return { id: inputs.newId(), type, points, result, layerId, visible: true, createdAt: inputs.now() } as Measurement;
}

export function clickStep(tool: MeasurementType, draft: Draft, click: TerrainClick, inputs: MeasuringInputs): Step {
  const point: MeasurementPoint = { lat: click.lat, lon: click.lon, elevation: click.elevation, localX: click.localX, localZ: click.localZ };
  if (tool === 'localSlope') {
    const terrain = inputs.terrain(click.layerId);
    const result = terrain ? measureLocalSlope(point, terrain.heightGrid, terrain.resolutionMeters, terrain.frame) : null;
    return { draft, done: result ? record(tool, [point], result, click.layerId, inputs) : null };
  }
  const layerId = draft.layerId ?? click.layerId;
  const points = [...draft.points, point];
  if (tool === 'path' || tool === 'area' || points.length < 2) return { draft: { points, layerId }, done: null };
  const [a, b] = points;
  const terrain = inputs.terrain(layerId);
  // The draft's terrain went while measuring: the measurement and its draft are dropped.
  if (!terrain) return { draft: EMPTY_DRAFT, done: null };
  if (tool === 'distance') return { draft: { points, layerId }, done: record(tool, [a, b], measureDistance(a, b, terrain.frame), layerId, inputs) };
  if (tool === 'slope') return { draft: { points, layerId }, done: record(tool, [a, b], measureSlope(a, b, terrain.frame), layerId, inputs) };
  const result = measureProfile(a, b, terrain.heightGrid, terrain.resolutionMeters, terrain.frame, (x, z) =>
    inputs.contextElevation(layerId, x, z),
  );
  return { draft: { points, layerId }, done: record(tool, [a, b], result, layerId, inputs) };
}

/** Enter or a double click: a path of 2 points or more, an area of 3 or more; otherwise nothing. */
export function finishStep(tool: MeasurementType, draft: Draft, inputs: MeasuringInputs): Measurement | null {
  const { points, layerId } = draft;
  if (layerId === null) return null;
  if (tool === 'path' && points.length >= 2) return record(tool, points, measurePath(points), layerId, inputs);
  if (tool === 'area' && points.length >= 3) {
    const terrain = inputs.terrain(layerId);
    return record(tool, points, measurePolygon(points, terrain?.heightGrid ?? null), layerId, inputs);
  }
  return null;
}

export function withoutLastPoint(draft: Draft): Draft {
  const points = draft.points.slice(0, -1);
  return points.length === 0 ? EMPTY_DRAFT : { ...draft, points };
}

export interface DraftScene {
  upsertMeasurement(m: { id: string; points: MeasurementPoint[]; labelText: string | null; selected: boolean; closed: boolean }, layerId: string): void;
  removeMeasurement(id: string): void;
}

export function drawDraft(scene: DraftScene, tool: MeasurementType | null, draft: Draft): void {
  if (draft.points.length === 0 || draft.layerId === null) {
    scene.removeMeasurement(DRAFT_ID);
    return;
  }
  scene.upsertMeasurement({ id: DRAFT_ID, points: draft.points, labelText: null, selected: false, closed: tool === 'area' }, draft.layerId);
}
