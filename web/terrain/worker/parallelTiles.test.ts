import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { encodeGebcoGridFile } from '../gebco/gebcoGridFile';
import type { ImportRequest, TerrainImportMessage } from './import.protocol';
import { tileWorkerCount } from './parallelTiles';
import { runRasterImport } from './rasterImportJob';
import { runImportWorker, type ImportWorkerLike } from './runImportWorker';
import { importWorkerTiling } from './streamTiles';
import type { TileBandMessage, TileBandRequest, TileWorkerLike } from './tileBand.protocol';
import { tileBandJob } from './tileBandJob';

/** A tile worker on this thread: the real job, each message late by the worker's own delay, in order. */
class LateWorker implements TileWorkerLike {
  onmessage: ((event: MessageEvent<TileBandMessage>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  bands = 0;
  readonly #job = tileBandJob((message) => this.#later(() => this.onmessage?.({ data: message } as MessageEvent<TileBandMessage>)));
  constructor(readonly delayMs: number, readonly failOnBand = Infinity) {
    // as the real one says once its script has run
    this.#later(() => this.onmessage?.({ data: { type: 'ready' } } as MessageEvent<TileBandMessage>));
  }
  #later(fn: () => void) {
    setTimeout(() => !this.terminated && fn(), this.delayMs);
  }
  postMessage(message: TileBandRequest) {
    // a setup's port moves to the worker, as in a browser
    const copy = structuredClone(message, { transfer: message.type === 'setup' && message.port ? [message.port] : [] });
    this.#later(() => {
      if (copy.type === 'band' && ++this.bands === this.failOnBand) {
        this.onerror?.({ message: 'RangeError: out of memory', preventDefault() {} } as ErrorEvent);
        return;
      }
      this.#job(copy);
    });
  }
  terminate() {
    this.terminated = true;
  }
}

/**
 * An import worker on this thread with tile workers of its own, ended the way
 * Chromium ends one: its tile workers go with it, but it never ends while one
 * it has ended itself may still be ending.
 */
class ImportThread implements ImportWorkerLike {
  onmessage: ((event: MessageEvent<TerrainImportMessage>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  ended = false;
  readonly tileWorkers: LateWorker[] = [];
  readonly types = new Set<string>();
  constructor(readonly failOnBand = Infinity, readonly rowsToPage = false) {}
  postMessage(request: ImportRequest) {
    const startTileWorker = () => {
      const worker = new LateWorker(this.tileWorkers.length, this.tileWorkers.length === 1 ? this.failOnBand : Infinity);
      this.tileWorkers.push(worker);
      return worker;
    };
    const post = (message: TerrainImportMessage) => {
      this.types.add(message.type);
      setTimeout(() => !this.ended && this.onmessage?.({ data: message } as MessageEvent<TerrainImportMessage>));
    };
    void runRasterImport(request, post, importWorkerTiling({ cores: 4, startTileWorker, rowsToPage: this.rowsToPage }));
  }
  terminate() {
    if (this.tileWorkers.some((w) => w.terminated)) return;
    this.ended = true;
    for (const w of this.tileWorkers) w.terminate();
  }
}

function gebcoFile(columns: number, rows: number, extraRows = 0): ArrayBuffer {
  const width = columns * 64 + 1;
  const height = rows * 64 + 1 + extraRows;
  // a sparse strip in the south-west, so some tiles are skipped
  const elevations = Float32Array.from({ length: width * height }, (_, i) =>
    i % width < 80 && i < 3 * width * 64 && i % 3 ? NaN : -200 - ((i * 7919) % 13) - (i % width) / 50,
  );
  return encodeGebcoGridFile({
    bounds: { lonMin: 5, lonMax: 5 + (width - 1) / 240, latMin: 43, latMax: 43 + (height - 1) / 240 },
    gridWidth: width, gridHeight: height, elevations, elevationRange: { min: -250, max: -200 },
    metadata: { source: 'GEBCO', datasetVersion: 'GEBCO_2026', resolutionArcsec: 15, downloadedAtMs: 0, sourceUrl: 'u', attribution: 'a', disclaimer: 'd' },
  }).slice().buffer;
}

async function importWith(buffer: ArrayBuffer, workers: LateWorker[] | null) {
  const messages: TerrainImportMessage[] = [];
  let started = 0;
  const tiling = workers
    ? { cores: workers.length + 1, startTileWorker: () => workers[started++] }
    : { cores: 1, startTileWorker: null };
  await runRasterImport({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer }, (m) => messages.push(m), tiling);
  return { messages, started };
}

const summary = (messages: TerrainImportMessage[]) =>
  messages.map((m) => (m.type === 'progress' ? m.phase : m.type === 'chunk' ? `chunk ${m.chunk.chunkX},${m.chunk.chunkY}` : m.type));

// the messages with every typed array as a digest of its bytes: deep comparison of megabytes is slow
function fingerprint(messages: TerrainImportMessage[]): unknown {
  const digest = (a: ArrayBufferView) => createHash('sha1').update(new Uint8Array(a.buffer, a.byteOffset, a.byteLength)).digest('hex');
  const walk = (v: unknown): unknown => {
    if (ArrayBuffer.isView(v)) return `${v.constructor.name}:${digest(v)}`;
    if (Array.isArray(v)) return v.map(walk);
    if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, walk(x)]));
    return v;
  };
  return messages.map(walk);
}

describe('tiling with tile workers', () => {
  it.each([
    { cores: 1, w: 2000, h: 2000, want: 1 },
    { cores: 2, w: 2000, h: 2000, want: 1 },
    { cores: 3, w: 2000, h: 2000, want: 2 },
    { cores: 6, w: 2000, h: 2000, want: 5 },
    { cores: 15, w: 2000, h: 2000, want: 8 },
    { cores: 15, w: 8 * 64 + 1, h: 7 * 64 + 1, want: 1 }, // 56 tiles: not worth a worker
    { cores: 15, w: 64 * 64 + 1, h: 2 * 64 + 1, want: 2 }, // one worker per tile row at most
  ])('uses $want worker(s) on $cores cores for $w x $h', ({ cores, w, h, want }) => {
    expect(tileWorkerCount(cores, w, h)).toBe(want);
  });

  it.each([
    { cores: 2, started: 0 },
    { cores: 4, started: 3 },
    { cores: 32, started: 8 },
  ])('an import worker on $cores cores starts $started tile workers before it reads', ({ cores, started }) => {
    let count = 0;
    importWorkerTiling({ cores, startTileWorker: () => (count++, new LateWorker(0)) });
    expect(count).toBe(started);
  });

  it.each([
    { grid: '26 x 10 whole tiles', buffer: () => gebcoFile(26, 10) },
    { grid: '18 x 15 tiles, the last tile row two node rows high', buffer: () => gebcoFile(18, 14, 2) },
  ])('sends what one thread sends, in the same order, and ends every worker: $grid', async ({ buffer: file }) => {
    const buffer = file();
    const alone = await importWith(buffer, null);
    // the first worker is the slowest, so rows finish out of order
    const workers = [new LateWorker(6), new LateWorker(0), new LateWorker(2), new LateWorker(1)];
    const parallel = await importWith(buffer, workers);
    expect(parallel.started).toBe(4);
    expect(summary(parallel.messages)).toEqual(summary(alone.messages));
    expect(summary(alone.messages)).toContain('Building the terrain (250 tiles)');
    expect(fingerprint(parallel.messages)).toEqual(fingerprint(alone.messages));
    expect(workers.every((w) => w.terminated)).toBe(true);
    expect(workers.every((w) => w.bands > 0)).toBe(true);
  }, 20_000);

  it.each([
    { grid: '26 x 10 whole tiles', buffer: () => gebcoFile(26, 10) },
    { grid: '18 x 15 tiles, the last tile row two node rows high', buffer: () => gebcoFile(18, 14, 2) },
  ])('gives the page what it gets through the import worker when rows go straight to it: $grid', async ({ buffer: file }) => {
    const buffer = file();
    const through = async (thread: ImportThread) => {
      const phases: string[] = [];
      const result = await runImportWorker({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer }, (p) => phases.push(p), () => thread).result;
      return { phases, result: fingerprint([result as unknown as TerrainImportMessage]) };
    };
    const relayed = new ImportThread();
    const direct = new ImportThread(Infinity, true);
    const [a, b] = [await through(relayed), await through(direct)];
    expect(b).toEqual(a);
    expect(a.phases).toContain('Building the terrain (250 tiles)');
    expect([...direct.types].sort()).toEqual(['done', 'meta', 'progress', 'tilePorts', 'tiles']);
    expect(relayed.types.has('chunk')).toBe(true);
    expect(direct.tileWorkers.every((w) => w.terminated)).toBe(true);
  }, 20_000);

  it('ends the import with one error and every worker when a tile worker fails', async () => {
    const workers = [new LateWorker(1), new LateWorker(0, 2), new LateWorker(2)];
    const { messages } = await importWith(gebcoFile(12, 8), workers);
    expect(messages.at(-1)).toEqual({ type: 'error', message: 'RangeError: out of memory' });
    expect(messages.filter((m) => m.type === 'error' || m.type === 'done')).toHaveLength(1);
    expect(workers.every((w) => w.terminated)).toBe(true);
  });

  it.each([
    { when: 'while reading the file, its tile workers idle', cancelAt: 'Reading the file', failOnBand: Infinity },
    { when: 'while placing the grid', cancelAt: 'Building the terrain', failOnBand: Infinity },
    { when: 'after 250 tiles', cancelAt: 'Building the terrain (250 tiles)', failOnBand: Infinity },
    { when: 'after the last tile, before done', cancelAt: 'Done', failOnBand: Infinity },
    { when: 'at its end', cancelAt: null, failOnBand: Infinity },
    { when: 'on a tile worker failing', cancelAt: null, failOnBand: 2 },
  ].flatMap((c) => [{ ...c, rows: 'through the import worker', direct: false }, { ...c, rows: 'straight to the page', direct: true }]))(
    'ends the import worker and every tile worker when it is ended $when, rows $rows', async ({ cancelAt, failOnBand, direct }) => {
    const thread = new ImportThread(failOnBand, direct);
    const phases: string[] = [];
    const run = runImportWorker({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer: gebcoFile(26, 10) }, (phase) => {
      phases.push(phase);
      if (phase === cancelAt) run.cancel();
    }, () => thread);
    const outcome = await run.result.then(() => 'resolved', (e: Error) => e.message);
    expect(outcome).toBe(cancelAt ? 'Import cancelled.' : failOnBand === Infinity ? 'resolved' : 'RangeError: out of memory');
    if (cancelAt) expect(phases.at(-1)).toBe(cancelAt);
    expect(thread.tileWorkers).toHaveLength(3);
    expect(thread.ended).toBe(true);
    expect(thread.tileWorkers.every((w) => w.terminated)).toBe(true);
  }, 20_000);
});
