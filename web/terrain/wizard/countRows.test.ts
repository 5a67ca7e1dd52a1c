// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { countNonBlankLines, LineCounter, summariseChunk } from './countRows';
import { summariseEachByte } from './lineSummary';
import { summarisePlainLines } from './plainLines';

const encode = (text: string) => new TextEncoder().encode(text);

function countChunks(chunks: string[]): number {
  const counter = new LineCounter();
  for (const chunk of chunks) counter.push(encode(chunk));
  return counter.finish();
}

describe('counting the rows of a file', () => {
  it.each<[string, string[], number]>([
    ['LF ends', ['a\nb\nc\n'], 3],
    ['no final end', ['a\nb\nc'], 3],
    ['CR-only ends', ['a\rb\rc\r'], 3],
    ['CRLF ends', ['a\r\nb\r\n'], 2],
    ['a CRLF split over two chunks', ['a\r', '\nb\r', '\n'], 2],
    ['a CR then an empty LF line', ['a\r', '\r\n', 'b'], 2],
    ['blank and tab-only lines', ['a\n  \n\t\n\nb\n'], 2],
    ['a line split over chunks', ['12', '34 5', '6\n7'], 2],
    ['nothing', [''], 0],
    ['a CR chunk, then an LF-only chunk', ['a\r', '\nb\n  \n'], 2],
    ['blanks before text in an LF-only chunk', ['  \t x\n \n'], 1],
    ['a non-blank line carried into an LF-only chunk', ['ab', 'c\n'], 1],
    ['a blank start carried into an LF-only chunk', ['  ', '  \n', ' x'], 1],
  ])('%s', (_name, chunks, expected) => {
    expect(countChunks(chunks)).toBe(expected);
  });

  it('streams a file', async () => {
    const text = '1 2 3\r\n'.repeat(50_000);
    expect(await countNonBlankLines(new Blob([text]))).toBe(50_000);
  });

  it('stops when abandoned', async () => {
    const abort = new AbortController();
    abort.abort();
    await expect(countNonBlankLines(new Blob(['1\n2\n']), abort.signal)).rejects.toMatchObject({ name: 'AbortError' });
  });
});

describe('counting a file read in slices', () => {
  const texts: [string, string][] = [
    ['CRLF ends', 'a\r\nb\r\n\r\nc\r\n'],
    ['CR-only ends', 'a\rb\r\r  \rc'],
    ['mixed ends and blanks', '\n\r\n 1 2\r\n\t\n3\r4\n\n  \r\n5 '],
    ['a leading LF', '\nx\n'],
    ['leading CR then LF lines', '\r\n\n\nx'],
    ['trailing blanks on rows', '1 2 3  \n4 5 6\t\n  \n'],
    ['no line end', '   12  '],
  ];
  const reference = (text: string) => text.split(/\r\n|\n|\r/).filter((line) => line.trim() !== '').length;

  it.each(texts)('%s gives the same count for every slice size and lane count', async (_name, text) => {
    const blob = new Blob([text]);
    const expected = reference(text);
    for (let chunkBytes = 1; chunkBytes <= text.length + 1; chunkBytes++) {
      for (const lanes of [1, 3]) {
        expect(await countNonBlankLines(blob, undefined, { chunkBytes, lanes }), `${chunkBytes} bytes, ${lanes} lanes`).toBe(expected);
      }
    }
  });

  it('stops the other reads when one fails', async () => {
    let reads = 0;
    const failing = {
      size: 100,
      slice: () => ({
        arrayBuffer: () => (++reads === 1 ? Promise.reject(new Error('The file could not be read.')) : Promise.resolve(new ArrayBuffer(1))),
      }),
    } as unknown as Blob;
    await expect(countNonBlankLines(failing, undefined, { chunkBytes: 1, lanes: 2 })).rejects.toThrow('could not be read');
    expect(reads).toBeLessThanOrEqual(3);
  });
});

describe('the word-wide scan of plain slices', () => {
  // A fixed seed, so a failure names the same stretch every run.
  let seed = 7;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2 ** 31;
    return seed / 2 ** 31;
  };
  const rows = (count: number) =>
    Array.from({ length: count }, (_, i) => `${(5 + i * 0.00025).toFixed(6)} ${(43 + random()).toFixed(6)} ${(20 + i * 0.1).toFixed(2)}`).join('\n');
  const plain = rows(200) + '\n';
  const texts: [string, string, boolean][] = [
    ['plain rows', plain, true],
    ['plain rows with no final end', rows(50), true],
    ['a blank line', plain.replace('\n', '\n\n'), false],
    ['a line of blanks', plain.replace('\n', '\n \t \n'), false],
    ['a line led by a blank', plain.replace('\n', '\n  '), false],
    ['a line led by a tab', plain.replace('\n', '\n\t'), false],
    ['a CR end', plain.replace('\n', '\r\n'), false],
    ['CR-only ends', plain.replaceAll('\n', '\r'), false],
    ['a form feed leading a line', plain.replace('\n', '\n\f'), false],
    ['bytes past ASCII', plain.replaceAll(' 2', ' é'), true],
    ['blanks after the last end', plain + '   \t', false],
    ['blanks before the first end', ' \t \n' + plain, true],
    ...['', '1', '12', '123'].map((last): [string, string, boolean] => [`a last CR after ${last.length} digits`, `${rows(50)}\n${last}\r`, false]),
  ];

  it.each(texts)('%s: every stretch sums up as byte by byte', (_name, text, plainText) => {
    const bytes = new TextEncoder().encode(text);
    if (plainText) expect(summarisePlainLines(bytes)).not.toBeNull();
    for (let i = 0; i < 300; i++) {
      const from = i === 0 ? 0 : Math.floor(random() * bytes.length);
      const to = i === 0 ? bytes.length : from + Math.floor(random() * (bytes.length - from + 1));
      // Copied to every alignment, since only a stretch on a word boundary takes the word scan.
      for (const shift of [0, 1, 2, 3]) {
        const placed = new Uint8Array(to - from + shift);
        placed.set(bytes.subarray(from, to), shift);
        const stretch = placed.subarray(shift);
        expect(summariseChunk(stretch), `bytes ${from}-${to}, shifted ${shift}`).toEqual(summariseEachByte(stretch));
      }
    }
  });
});

// Stands in for the counting workers: sums up each slice it is handed, or, held, never answers.
class FakeWorker extends EventTarget {
  static made: FakeWorker[] = [];
  static hold = false;
  terminated = false;
  constructor() {
    super();
    FakeWorker.made.push(this);
  }
  postMessage({ id, blob }: { id: number; blob: Blob }) {
    if (FakeWorker.hold) return;
    void blob.arrayBuffer().then((bytes) => {
      if (!this.terminated) this.dispatchEvent(new MessageEvent('message', { data: { id, summary: summariseChunk(new Uint8Array(bytes)) } }));
    });
  }
  terminate() {
    this.terminated = true;
  }
}

describe('counting in workers', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    FakeWorker.made = [];
    FakeWorker.hold = false;
  });

  it('joins what each worker summed up in file order, and ends the workers', async () => {
    vi.stubGlobal('Worker', FakeWorker);
    const text = 'a\r\nb\r\n\r\n 1 2\n\t\n3\r4\n\n  \r\n5 ';
    expect(await countNonBlankLines(new Blob([text]), undefined, { chunkBytes: 2, lanes: 3 })).toBe(6);
    expect(FakeWorker.made).toHaveLength(3);
    expect(FakeWorker.made.every((w) => w.terminated)).toBe(true);
  });

  it('settles as abandoned when the signal fires while the workers read', async () => {
    vi.stubGlobal('Worker', FakeWorker);
    FakeWorker.hold = true;
    const abort = new AbortController();
    const counting = countNonBlankLines(new Blob(['1\n2\n3\n4\n']), abort.signal, { chunkBytes: 2, lanes: 2 });
    abort.abort();
    await expect(counting).rejects.toMatchObject({ name: 'AbortError' });
    expect(FakeWorker.made.every((w) => w.terminated)).toBe(true);
  });
});
