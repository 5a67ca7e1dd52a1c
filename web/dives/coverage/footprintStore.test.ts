import { afterAll, describe, expect, it, vi } from 'vitest';
import { dbInsertCoverageFootprints, dbInsertProject, dbInsertVehicle, getDatabase } from '../../data';
import { nodeHost } from '../../data/testing';
import type { CoverageFootprint } from './coverageFootprint';
import { CoverageRecorder } from './CoverageRecorder';
import { readCoverageSummary } from './coverageSummary';
import {
  clearStoredCoverage,
  flushCoverage,
  FOOTPRINT_PAGE_ROWS,
  insertCoverageFootprints,
  listCoverageFootprints,
  nextCoverageSeq,
} from './footprintStore';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

let vehicles = 0;
async function newVehicle() {
  const projectId = (await dbInsertProject('Survey', '')).id;
  const vehicleId = `rov-${++vehicles}`;
  await dbInsertVehicle({ id: vehicleId, project_id: projectId, name: 'ROV 1', type: 'rov', model_asset_id: null, color: '#3b82f6' });
  return { projectId, vehicleId };
}

const footprint = (seq: number, x = seq): CoverageFootprint => ({
  seq,
  timestampMs: 1_700_000_000_000 + seq * 500,
  corners: [[x, -20, 0], [x + 1, -20, 0], [x, -20, 1], [x + 1, -20, 1]],
  connectedToPrev: seq % 2 === 1,
});

const storedSeqs = async (projectId: string, vehicleId: string) =>
  (await (await getDatabase()).select<{ seq: number }>('SELECT seq FROM coverage_footprints WHERE project_id = $1 AND vehicle_id = $2 ORDER BY seq', [projectId, vehicleId])).map(
    (r) => r.seq,
  );

// A recorder holding the given footprints, as if it had sampled them.
function holding(footprints: CoverageFootprint[]) {
  const recorder = new CoverageRecorder();
  recorder.returnPending(footprints);
  return recorder;
}

describe('the coverage footprint store on SQLite', () => {
  it('starts a vehicle at 0 and a new run 103 past the stored maximum', async () => {
    const { projectId, vehicleId } = await newVehicle();
    expect(await nextCoverageSeq(projectId, vehicleId)).toBe(0);
    await insertCoverageFootprints(projectId, vehicleId, [footprint(3), footprint(40), footprint(7)]);
    expect(await nextCoverageSeq(projectId, vehicleId)).toBe(143);
  });

  it('lists 12,345 footprints back in seq order across pages, duplicate seqs included', async () => {
    const { projectId, vehicleId } = await newVehicle();
    // Every seq twice, so a pair straddles each page boundary (an even page size ends on the first of a pair); stored out of order.
    const seqs = Array.from({ length: 12_345 }, (_, i) => Math.floor((i + 1) / 2)).sort((a, b) => ((a * 7919) % 101) - ((b * 7919) % 101));
    const db = nodeHost.database().raw();
    const insert = db.prepare(
      "INSERT INTO coverage_footprints (id, project_id, vehicle_id, seq, timestamp_ms, corners, connected_to_prev, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'now')",
    );
    db.transaction(() => {
      seqs.forEach((seq, i) => insert.run(`fp-${i}`, projectId, vehicleId, seq, 1000 + i, JSON.stringify(footprint(seq).corners), seq % 2));
    })();
    const listed = await listCoverageFootprints(projectId, vehicleId);
    expect(listed).toHaveLength(12_345);
    expect(listed.map((f) => f.seq)).toEqual([...seqs].sort((a, b) => a - b));
    expect(listed[0]).toEqual({ ...footprint(0), timestampMs: expect.any(Number) });
    const pages = nodeHost.database().statements.filter((s) => s.query.includes('rowid AS row_id') && s.values[0] === projectId);
    expect(pages).toHaveLength(Math.ceil(12_345 / FOOTPRINT_PAGE_ROWS));
  }, 30_000);

  it('leaves out stored rows it cannot read, with one warning', async () => {
    const { projectId, vehicleId } = await newVehicle();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const good = JSON.stringify(footprint(0).corners);
    const rows = [
      [0, 1, good],
      [1, 2, '[[0,0,0],[1,0,0],[1,0,1]]'],
      [2, 3, '[[0,0,0],[1,0,0],[1,0,1],[0,0,"x"]]'],
      [3, 4, 'not json'],
      [4.5, 5, good],
      [5, 6, '[[0,0,0],[1,0,0],[1,0,1],[0,0,1e999]]'],
      [6, 7, good],
    ];
    await dbInsertCoverageFootprints(
      rows.map(([seq, t, corners], i) => ({ id: `bad-${vehicleId}-${i}`, project_id: projectId, vehicle_id: vehicleId, seq, timestamp_ms: t, corners, connected_to_prev: 1 })),
    );
    expect((await listCoverageFootprints(projectId, vehicleId)).map((f) => f.seq)).toEqual([0, 6]);
    expect(warn.mock.calls).toEqual([[`Skipped 5 stored coverage footprints of ${vehicleId} that could not be read.`]]);
    expect(await storedSeqs(projectId, vehicleId)).toHaveLength(7);
    warn.mockRestore();
  });

  it('gives back what a failed flush could not store, reports the streak once, and stores it next time', async () => {
    const { projectId, vehicleId } = await newVehicle();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const raw = nodeHost.database().raw();
    raw.exec(`CREATE TRIGGER refuse_seq_12 BEFORE INSERT ON coverage_footprints WHEN NEW.seq = 12
      BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END`);
    const recorder = holding([footprint(10), footprint(11), footprint(12), footprint(13)]);
    const failures: string[] = [];
    await flushCoverage(recorder, projectId, vehicleId, (message) => failures.push(message));
    expect(await storedSeqs(projectId, vehicleId)).toEqual([10, 11]);
    recorder.returnPending([footprint(14)]);
    await flushCoverage(recorder, projectId, vehicleId, (message) => failures.push(message));
    expect(failures).toEqual(['database or disk is full']);
    expect(error).toHaveBeenCalledTimes(1);
    expect(error.mock.calls[0][0]).toBe(`Could not store the camera coverage of ${vehicleId}; trying again:`);

    raw.exec('DROP TRIGGER refuse_seq_12');
    await flushCoverage(recorder, projectId, vehicleId, (message) => failures.push(message));
    expect(await storedSeqs(projectId, vehicleId)).toEqual([10, 11, 12, 13, 14]);
    expect(recorder.drainPending()).toEqual([]);
    expect((await listCoverageFootprints(projectId, vehicleId))[3]).toEqual(footprint(13));
    error.mockRestore();
  });

  it('leaves no rows when a clear is issued while a flush is writing', async () => {
    const { projectId, vehicleId } = await newVehicle();
    const recorder = holding(Array.from({ length: 60 }, (_, i) => footprint(i)));
    const flushing = flushCoverage(recorder, projectId, vehicleId);
    recorder.returnPending([footprint(60)]);
    const clearing = clearStoredCoverage(recorder, projectId, vehicleId);
    await Promise.all([flushing, clearing]);
    await flushCoverage(recorder, projectId, vehicleId);
    expect(await storedSeqs(projectId, vehicleId)).toEqual([]);
  });

  it('sums a vehicle\'s stored coverage up as the summary text', async () => {
    const { projectId, vehicleId } = await newVehicle();
    expect(await readCoverageSummary(projectId, vehicleId)).toBe('Nothing seen yet');
    // Two 1 m squares joined by their swept area, then the first again in a later run.
    await insertCoverageFootprints(projectId, vehicleId, [
      { ...footprint(0, 0), connectedToPrev: false },
      { ...footprint(1, 2), connectedToPrev: true },
      { ...footprint(200, 0), connectedToPrev: false },
    ]);
    expect(await readCoverageSummary(projectId, vehicleId)).toBe('3 m² seen · 2 passes');
  });
});
