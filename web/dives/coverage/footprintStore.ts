import {
  dbDeleteCoverageFootprints,
  dbInsertCoverageFootprints,
  dbSelectCoverageFootprintPage,
  dbSelectNextCoverageSeq,
  type Row,
} from '../../data';
import type { CoverageFootprint } from './coverageFootprint';
import type { CoverageRecorder } from './CoverageRecorder';
import { yieldToPage } from './yieldToPage';

// Footprints are read in pages: one reply of a six-hour dive would hold the page while it is parsed.
export const FOOTPRINT_PAGE_ROWS = 5000;

type PageRow = { row_id: number; seq: unknown; timestamp_ms: unknown; corners: unknown; connected_to_prev: unknown };

// Stored rows may come from an imported bundle: anything that is not four finite points is left out.
function footprintFromRow(row: PageRow): CoverageFootprint | null {
  if (!Number.isInteger(row.seq) || !Number.isInteger(row.timestamp_ms) || typeof row.corners !== 'string') return null;
  let corners: unknown;
  try {
    corners = JSON.parse(row.corners);
  } catch {
    return null;
  }
  const isPoint = (p: unknown) => Array.isArray(p) && p.length === 3 && p.every((v) => typeof v === 'number' && Number.isFinite(v));
  if (!Array.isArray(corners) || corners.length !== 4 || !corners.every(isPoint)) return null;
  return {
    seq: row.seq as number,
    timestampMs: row.timestamp_ms as number,
    corners: corners as [number, number, number][],
    connectedToPrev: Number(row.connected_to_prev) !== 0,
  };
}

/** A vehicle's stored footprints in seq order, page by page, yielding to the page between pages. */
export async function* coverageFootprintPages(projectId: string, vehicleId: string): AsyncGenerator<CoverageFootprint[]> {
  let skipped = 0;
  let after: PageRow | null = null;
  try {
    for (;;) {
      const page: PageRow[] = await dbSelectCoverageFootprintPage<PageRow>(
        projectId,
        vehicleId,
        after ? (after.seq as number) : null,
        after ? after.row_id : null,
        FOOTPRINT_PAGE_ROWS,
      );
      const footprints: CoverageFootprint[] = [];
      for (const row of page) {
        const footprint = footprintFromRow(row);
        if (footprint) footprints.push(footprint);
        else skipped++;
      }
      yield footprints;
      if (page.length < FOOTPRINT_PAGE_ROWS) break;
      after = page[page.length - 1];
      await yieldToPage();
    }
  } finally {
    if (skipped > 0) console.warn(`Skipped ${skipped} stored coverage footprints of ${vehicleId} that could not be read.`);
  }
}

/** A vehicle's stored footprints in seq order. */
export async function listCoverageFootprints(projectId: string, vehicleId: string): Promise<CoverageFootprint[]> {
  const footprints: CoverageFootprint[] = [];
  for await (const page of coverageFootprintPages(projectId, vehicleId)) for (const f of page) footprints.push(f);
  return footprints;
}

/** 0 for a vehicle without footprints; else far enough past the last one that a new run always counts again. */
export async function nextCoverageSeq(projectId: string, vehicleId: string): Promise<number> {
  const next = await dbSelectNextCoverageSeq(projectId, vehicleId);
  return next > 0 ? next + 102 : next;
}

const footprintRow = (projectId: string, vehicleId: string, f: CoverageFootprint): Row => ({
  id: crypto.randomUUID(),
  project_id: projectId,
  vehicle_id: vehicleId,
  seq: f.seq,
  timestamp_ms: f.timestampMs,
  corners: JSON.stringify(f.corners),
  connected_to_prev: f.connectedToPrev ? 1 : 0,
});

// One insert per footprint, in order; how many were stored before a failure, and the failure.
async function insertInOrder(projectId: string, vehicleId: string, footprints: readonly CoverageFootprint[]) {
  const createdAt = new Date().toISOString();
  for (let i = 0; i < footprints.length; i++) {
    try {
      await dbInsertCoverageFootprints([footprintRow(projectId, vehicleId, footprints[i])], createdAt);
    } catch (error) {
      return { stored: i, error };
    }
  }
  return { stored: footprints.length, error: null };
}

export async function insertCoverageFootprints(projectId: string, vehicleId: string, footprints: readonly CoverageFootprint[]): Promise<void> {
  const { error } = await insertInOrder(projectId, vehicleId, footprints);
  if (error !== null) throw error;
}

export async function clearCoverageFootprints(projectId: string, vehicleId: string): Promise<void> {
  await dbDeleteCoverageFootprints(projectId, vehicleId);
}

// Flushes and clears of one vehicle run one after the other, so a delete never lands between a flush's inserts.
const chains = new Map<string, Promise<void>>();
const failing = new Set<string>();

function onChain(key: string, work: () => Promise<void>): Promise<void> {
  const next = (chains.get(key) ?? Promise.resolve()).then(work);
  const settled = next.catch(() => undefined);
  chains.set(key, settled);
  void settled.then(() => {
    if (chains.get(key) === settled) chains.delete(key);
  });
  return next;
}

const errorText = (error: unknown) => (typeof error === 'string' ? error : error instanceof Error ? error.message : String(error));

type PendingSource = Pick<CoverageRecorder, 'drainPending' | 'returnPending'>;

/** Stores what the recorder holds; what a failed write leaves is given back for the next flush. */
export function flushCoverage(
  recorder: PendingSource,
  projectId: string,
  vehicleId: string,
  onFailure?: (message: string) => void,
): Promise<void> {
  const key = JSON.stringify([projectId, vehicleId]);
  return onChain(key, async () => {
    const batch = recorder.drainPending();
    if (batch.length === 0) return;
    const { stored, error } = await insertInOrder(projectId, vehicleId, batch);
    if (error === null) {
      failing.delete(key);
      return;
    }
    recorder.returnPending(batch.slice(stored));
    // One report per streak of failures: a full disk would otherwise speak every 5 s.
    if (failing.has(key)) return;
    failing.add(key);
    console.error(`Could not store the camera coverage of ${vehicleId}; trying again:`, error);
    onFailure?.(errorText(error));
  });
}

/** Drops what the recorder holds and deletes the stored footprints, after any flush in progress. */
export function clearStoredCoverage(recorder: PendingSource, projectId: string, vehicleId: string): Promise<void> {
  recorder.drainPending();
  return onChain(JSON.stringify([projectId, vehicleId]), async () => {
    // A flush that failed while this waited has given its footprints back; they were cleared too.
    recorder.drainPending();
    await clearCoverageFootprints(projectId, vehicleId);
  });
}
