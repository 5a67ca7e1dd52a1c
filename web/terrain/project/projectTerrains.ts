import {
  dbSelectDatasets,
  dbSelectMeasurements,
  dbSelectProject,
  dbSetProjectFrameOriginIfUnset,
  dbUpdateMeasurementGeometry,
  projectFrameOrigin,
  readMeasurementRows,
  type DatasetRow,
} from '../../data';
import type { EnuProjector as FrameProjector } from '../../geo';
import { datasetImportRequest } from './datasetImport';
import type { FrameOrigin, ImportFacts, ImportRequest, ImportResult } from './terrainImport';

// Rebuilding a project's terrains in its frame. The worker and the projector
// come in as parameters: the wired service uses the real ones, tests their own.

export type EnuProjector = Pick<FrameProjector, 'toGeodetic' | 'toSceneLocal'>;

export interface TerrainEngine<R extends ImportFacts = ImportResult> {
  runImportWorker(request: ImportRequest, onPhase?: (phase: string) => void): { result: Promise<R>; cancel(): void };
  createEnuProjector(origin: FrameOrigin): EnuProjector;
}

interface ScenePoint {
  localX: number;
  elevation: number;
  localZ: number;
  [key: string]: unknown;
}

interface ProfileSample {
  elevationMeters: number | null;
  localX: number;
  localZ: number;
  [key: string]: unknown;
}

export interface StoredMeasurement {
  id: string;
  type: string;
  layerId: string;
  points: ScenePoint[];
  result: Record<string, unknown>;
}

export interface ReframeStorage {
  listMeasurements(projectId: string): Promise<StoredMeasurement[]>;
  updateGeometry(id: string, points: ScenePoint[], result: Record<string, unknown>): Promise<void>;
  setFrameOriginIfUnset(projectId: string, lon: number, lat: number): Promise<void>;
}

export const repositoryReframeStorage: ReframeStorage = {
  async listMeasurements(projectId) {
    // An unreadable row is skipped, never fatal to the opening, and stays stored.
    return readMeasurementRows(await dbSelectMeasurements(projectId), false);
  },
  updateGeometry: (id, points, result) => dbUpdateMeasurementGeometry(id, JSON.stringify(points), JSON.stringify(result)),
  setFrameOriginIfUnset: dbSetProjectFrameOriginIfUnset,
};

/** One dataset row of an opening: its rebuilt terrain, or why it could not be rebuilt. */
export type TerrainRowAnswer<R extends ImportFacts = ImportResult> = { row: DatasetRow; result: R } | { row: DatasetRow; error: string };

const sameOrigin = (a: FrameOrigin, b: FrameOrigin) => a.lon === b.lon && a.lat === b.lat;

export function createProjectTerrains<R extends ImportFacts = ImportResult>(engine: TerrainEngine<R>) {
  async function reframeMeasurementsToProject(
    projectId: string,
    origin: FrameOrigin,
    naturalOrigins: ReadonlyMap<string, FrameOrigin>,
    storage: ReframeStorage = repositoryReframeStorage,
  ): Promise<number> {
    let converted = 0;
    if ([...naturalOrigins.values()].some((natural) => !sameOrigin(natural, origin))) {
      const project = engine.createEnuProjector(origin);
      for (const measurement of await storage.listMeasurements(projectId)) {
        const natural = naturalOrigins.get(measurement.layerId);
        if (!natural || measurement.result.repere === 'projet' || sameOrigin(natural, origin)) continue;
        const from = engine.createEnuProjector(natural);
        const move = (x: number, elevation: number, z: number) => {
          const geo = from.toGeodetic(x, -z, elevation);
          return project.toSceneLocal(geo.lon, geo.lat, geo.elevation);
        };
        const points = measurement.points.map((p) => {
          const [localX, elevation, localZ] = move(p.localX, p.elevation, p.localZ);
          return { ...p, localX, elevation, localZ };
        });
        const result: Record<string, unknown> = { ...measurement.result, repere: 'projet' };
        if (measurement.type === 'profile' && Array.isArray(measurement.result.samples)) {
          // These older profiles hold heights in their terrain's own frame: they become the true
          // elevations profiles now hold. A sample without height is moved as if at 0 and keeps its null.
          const samples = (measurement.result.samples as ProfileSample[]).map((s) => {
            const geo = from.toGeodetic(s.localX, -s.localZ, s.elevationMeters ?? 0);
            const [localX, , localZ] = project.toSceneLocal(geo.lon, geo.lat, geo.elevation);
            return { ...s, localX, localZ, elevationMeters: s.elevationMeters === null ? null : geo.elevation };
          });
          result.samples = samples;
          const ends = measurement.points;
          if (ends.length > 0) {
            const trueAt = (p: ScenePoint) => from.toGeodetic(p.localX, -p.localZ, p.elevation).elevation;
            result.startElevationMeters = trueAt(ends[0]);
            result.endElevationMeters = trueAt(ends[ends.length - 1]);
          }
          const heights = samples.map((s) => s.elevationMeters).filter((h): h is number => h !== null);
          if (heights.length > 0) {
            result.minElevationMeters = Math.min(...heights);
            result.maxElevationMeters = Math.max(...heights);
          }
        }
        await storage.updateGeometry(measurement.id, points, result);
        converted += 1;
      }
    }
    // Last, so an interrupted conversion runs again on the next open.
    await storage.setFrameOriginIfUnset(projectId, origin.lon, origin.lat);
    return converted;
  }

  // One terrain after another: every later terrain needs the first one's origin. Each row
  // answers on its own, so one moved or truncated file does not keep the project shut.
  async function loadProjectTerrains(
    projectId: string,
    onProgress?: (terrainName: string, phase: string) => void,
  ): Promise<TerrainRowAnswer<R>[]> {
    // Asked together, the two selects go to the host in one round trip.
    const [datasets, project] = await Promise.all([dbSelectDatasets(projectId), dbSelectProject(projectId)]);
    const stored = project ? projectFrameOrigin(project) : null;
    let origin = stored;
    const naturalOrigins = new Map<string, FrameOrigin>();
    const answers: TerrainRowAnswer<R>[] = [];
    for (const row of datasets) {
      try {
        const request = await datasetImportRequest(row);
        // stored terrains keep opening even where a new import would now be refused
        request.rebuild = true;
        if (origin) request.frameOrigin = origin;
        const result = await engine.runImportWorker(request, (phase) => onProgress?.(row.name, phase)).result;
        origin ??= result.origin;
        naturalOrigins.set(row.id, result.naturalOrigin);
        answers.push({ row, result });
      } catch (error) {
        answers.push({ row, error: error instanceof Error ? error.message : String(error) });
      }
    }
    // With a row missing, its measurements could not be converted: the origin waits for an
    // opening where every terrain loads.
    const complete = answers.every((answer) => 'result' in answer);
    if (stored === null && origin && complete) await reframeMeasurementsToProject(projectId, origin, naturalOrigins);
    return answers;
  }

  return { loadProjectTerrains, reframeMeasurementsToProject };
}
