import { describe, expect, it } from 'vitest';
import type { ImportRequest, TerrainImportMessage } from './import.protocol';
import { runImportWorker, type ImportWorkerKind, type ImportWorkerLike } from './runImportWorker';
import { runXyzImport } from './xyzImportJob';

/** A worker whose messages the test delivers one at a time. */
class ScriptedWorker implements ImportWorkerLike {
  onmessage: ((event: MessageEvent<TerrainImportMessage>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: ImportRequest[] = [];
  terminated = 0;
  postMessage(message: ImportRequest) {
    this.posted.push(message);
  }
  terminate() {
    this.terminated++;
  }
  send(message: TerrainImportMessage) {
    this.onmessage?.({ data: message } as MessageEvent<TerrainImportMessage>);
  }
  fail(message: string) {
    this.onerror?.({ message, preventDefault() {} } as ErrorEvent);
  }
}

function start(request: ImportRequest = { type: 'import', format: 'gebco', sourceFileName: 'g' }) {
  const workers: { kind: ImportWorkerKind; worker: ScriptedWorker }[] = [];
  const phases: string[] = [];
  const run = runImportWorker(request, (p) => phases.push(p), (kind) => {
    const worker = new ScriptedWorker();
    workers.push({ kind, worker });
    return worker;
  });
  return { run, phases, worker: workers[0].worker, kind: workers[0].kind };
}

// a real message stream, from the text job on a small grid
function realMessages(): TerrainImportMessage[] {
  let text = '';
  for (let r = 0; r < 70; r++) for (let c = 0; c < 70; c++) text += `${5 + c * 0.0001} ${43 + r * 0.0001} ${-5 - c}\n`;
  const out: TerrainImportMessage[] = [];
  runXyzImport({ type: 'import', format: 'xyz', sourceFileName: 's.xyz', text, delimiter: 'space', hasHeader: false, mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 } }, (m) => out.push(m));
  return out;
}

describe('runImportWorker', () => {
  it.each([
    { format: 'xyz', kind: 'xyz' }, { format: 'emo', kind: 'xyz' },
    { format: 'geotiff', kind: 'raster' }, { format: 'netcdf', kind: 'raster' }, { format: 'gebco', kind: 'raster' },
  ] as const)('starts the $kind worker for $format and posts the request', ({ format, kind }) => {
    const request: ImportRequest = { type: 'import', format, sourceFileName: 'f' };
    const s = start(request);
    expect(s.kind).toBe(kind);
    expect(s.worker.posted).toEqual([request]);
  });

  it('resolves with the mesh and ends the worker', async () => {
    const s = start();
    const messages = realMessages();
    for (const m of messages) s.worker.send(m);
    const result = await s.run.result;
    const meta = messages.find((m) => m.type === 'meta')!;
    if (meta.type !== 'meta') throw new Error('no meta');
    expect(result.metadata).toBe(meta.metadata);
    expect(result.origin).toBe(meta.origin);
    expect(result.mesh.chunks).toHaveLength(messages.filter((m) => m.type === 'chunk').length);
    expect(result.mesh).toMatchObject({ chunkGridSize: 65, gridWidth: 70, gridHeight: 70 });
    expect(s.phases).toEqual(['Reading the file', 'Building the grid', 'Building the terrain', 'Done']);
    expect(s.worker.terminated).toBe(1);
  });

  it('keeps one copy of what every exact level shares', async () => {
    // 140 x 70 nodes: one tile row of three, the middle one with a hole
    let text = '';
    for (let r = 0; r < 70; r++) for (let c = 0; c < 140; c++) if (c !== 100 || r !== 30) text += `${5 + c * 0.0001} ${43 + r * 0.0001} ${-5 - c}\n`;
    const messages: TerrainImportMessage[] = [];
    runXyzImport({ type: 'import', format: 'xyz', sourceFileName: 's.xyz', text, delimiter: 'space', hasHeader: false, mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 } }, (m) => messages.push(m));
    const s = start();
    for (const m of messages) s.worker.send(m);
    const [a, b, c] = (await s.run.result).mesh.chunks.map((chunk) => chunk.lods[0]);
    expect(a.indices).toBe(b.indices);
    expect(a.indices).toBe(c.indices);
    expect(a.indices).toHaveLength(3 * a.triangleCount);
    // the base triangles number the samples in row order
    expect(Math.max(...a.indices.subarray(0, 3 * a.baseTriangleCount))).toBe(65 * 65 - 1);
    expect(a.edgeFade).toBe(c.edgeFade);
    expect(b.edgeFade).not.toBe(a.edgeFade);
    expect(b.edgeFade.some((f) => f < 1)).toBe(true);
    expect(a.edgeFade.every((f) => f === 1)).toBe(true);
  });

  it('drops a tile before the meta', async () => {
    const s = start();
    const messages = realMessages();
    const chunk = messages.find((m) => m.type === 'chunk')!;
    s.worker.send(chunk);
    for (const m of messages) s.worker.send(m);
    expect((await s.run.result).mesh.chunks).toHaveLength(messages.filter((m) => m.type === 'chunk').length);
  });

  it.each([
    { name: '"done" before any meta', act: (w: ScriptedWorker) => w.send({ type: 'done' }), error: 'Import worker sent "done" before any metadata.' },
    { name: 'an error message', act: (w: ScriptedWorker) => w.send({ type: 'error', message: 'Grid has no valid (non-NoData) elevation samples.' }), error: 'Grid has no valid (non-NoData) elevation samples.' },
    { name: 'a worker error with a message', act: (w: ScriptedWorker) => w.fail('SyntaxError: bad module'), error: 'SyntaxError: bad module' },
    { name: 'a worker error without one', act: (w: ScriptedWorker) => w.fail(''), error: 'Worker error during import.' },
  ])('rejects on $name and ends the worker', async ({ act, error }) => {
    const s = start();
    act(s.worker);
    await expect(s.run.result).rejects.toThrow(new Error(error));
    expect(s.worker.terminated).toBe(1);
  });

  const messages = realMessages();
  const cuts = [0, 1, 3, 4, messages.length - 2, messages.length - 1];
  it.each(cuts.map((cut) => ({ cut, after: cut === 0 ? 'nothing' : JSON.stringify(messages[cut - 1].type === 'progress' ? messages[cut - 1] : messages[cut - 1].type) })))(
    'cancels after $after', async ({ cut }) => {
      const s = start();
      for (const m of messages.slice(0, cut)) s.worker.send(m);
      s.run.cancel();
      await expect(s.run.result).rejects.toThrow(new Error('Import cancelled.'));
      expect(s.worker.terminated).toBe(1);
      // what the worker sends after the cancel changes nothing
      for (const m of messages.slice(cut)) s.worker.send(m);
      await expect(s.run.result).rejects.toThrow('Import cancelled.');
      expect(s.worker.terminated).toBe(1);
    },
  );
});

describe('runImportWorker with tile rows straight from the tile workers', () => {
  // the real stream's 2 x 2 tiles as two rows posted on a port, the rest from the import worker
  function split() {
    const messages = realMessages();
    const chunks = messages.flatMap((m) => (m.type === 'chunk' ? [m.chunk] : []));
    const before = messages.filter((m) => m.type !== 'chunk' && m.type !== 'done' && !(m.type === 'progress' && m.phase === 'Done'));
    const channel = new MessageChannel();
    const rows = [chunks.slice(0, 2), chunks.slice(2)];
    const postRow = (cy: number) => channel.port1.postMessage({ type: 'row', cy, chunks: rows[cy] });
    return { before, chunks, channel, postRow };
  }

  it('holds the import worker\'s messages while a row they name is on its way, and keeps one thread\'s order', async () => {
    const s = start();
    const { before, chunks, channel, postRow } = split();
    s.worker.send({ type: 'tilePorts', ports: [channel.port2] });
    for (const m of before) s.worker.send(m);
    s.worker.send({ type: 'tiles', cy: 0, from: 0, count: 1 });
    s.worker.send({ type: 'progress', phase: 'Building the terrain (1 tiles)' });
    s.worker.send({ type: 'tiles', cy: 0, from: 1, count: 1 });
    s.worker.send({ type: 'tiles', cy: 1, from: 0, count: 2 });
    s.worker.send({ type: 'progress', phase: 'Done' });
    s.worker.send({ type: 'done' });
    // the second row first: nothing moves until the first is in
    postRow(1);
    await new Promise((resolve) => channel.port2.addEventListener('message', resolve, { once: true }));
    expect(s.phases.at(-1)).toBe('Building the terrain');
    postRow(0);
    const result = await s.run.result;
    expect(s.phases.slice(-2)).toEqual(['Building the terrain (1 tiles)', 'Done']);
    expect(result.mesh.chunks.map((c) => [c.chunkX, c.chunkY])).toEqual(chunks.map((c) => [c.chunkX, c.chunkY]));
    expect(s.worker.terminated).toBe(1);
  });

  it.each([
    { name: 'an error', end: (s: ReturnType<typeof start>) => s.worker.send({ type: 'error', message: 'RangeError: out of memory' }), error: 'RangeError: out of memory' },
    { name: 'a cancel', end: (s: ReturnType<typeof start>) => s.run.cancel(), error: 'Import cancelled.' },
  ])('ends at once on $name while a named row is on its way', async ({ end, error }) => {
    const s = start();
    const { before, channel, postRow } = split();
    s.worker.send({ type: 'tilePorts', ports: [channel.port2] });
    for (const m of before) s.worker.send(m);
    s.worker.send({ type: 'tiles', cy: 0, from: 0, count: 2 });
    end(s);
    await expect(s.run.result).rejects.toThrow(new Error(error));
    expect(s.worker.terminated).toBe(1);
    // the page's end is closed: a late row is not taken
    postRow(0);
    expect(channel.port2.onmessage).toBeNull();
  });
});
