import * as THREE from 'three';
import { afterEach, describe, expect, it } from 'vitest';
import { replaceTiming } from '../pageTiming';
import { ADD_BUDGET_MS, FIRST_SLICE, MeasurementAddQueue, MOST_FRAMES, sliceSize, type MeasurementSink } from './addQueue';
import type { LabelPainter } from './labelPainter';
import { MeasurementRenderer, type MeasurementInput } from './MeasurementRenderer';

/** Frames run by hand; the clock moves only as the sink does work. */
function frames() {
  let clock = 0;
  let next = 1;
  const waiting = new Map<number, (time: number) => void>();
  const restore = replaceTiming({
    now: () => clock,
    requestFrame: (run) => {
      waiting.set(next, run);
      return next++;
    },
    cancelFrame: (id) => void waiting.delete(id),
  });
  return {
    restore,
    spend: (ms: number) => (clock += ms),
    waiting: () => waiting.size,
    /** Runs the frames asked for so far; returns how many ran. */
    run(): number {
      const due = [...waiting.values()];
      waiting.clear();
      for (const run of due) run(clock);
      return due.length;
    },
  };
}

/** A drawing that keeps what it was last given, one millisecond a measurement. */
function drawing(f: ReturnType<typeof frames>) {
  const drawn = new Map<string, MeasurementInput>();
  const slices: number[] = [];
  const sink: MeasurementSink = {
    upsert: (m) => {
      f.spend(1);
      drawn.set(m.id, m);
    },
    upsertMany: (ms) => {
      slices.push(ms.length);
      for (const m of ms) sink.upsert(m);
    },
    remove: (id) => void drawn.delete(id),
  };
  return { sink, drawn, slices };
}

const m = (id: string, labelText = `${id} 10 m`): MeasurementInput => ({
  id,
  points: [
    { x: 0, y: 0, z: 0 },
    { x: 10, y: 0, z: 0 },
  ],
  labelText,
  selected: false,
  closed: false,
});

let f: ReturnType<typeof frames>;
afterEach(() => f?.restore());

const settle = async () => {
  await Promise.resolve();
  while (f.run() > 0) await Promise.resolve();
};

describe('the measurement adding queue', () => {
  it('draws every measurement pushed in the end, in slices that keep to the budget', async () => {
    f = frames();
    const d = drawing(f);
    const queue = new MeasurementAddQueue(() => d.sink);
    for (let i = 0; i < 200; i++) queue.upsert(m(`m${i}`));
    // The first of a burst is drawn at once; the others wait for the frames.
    expect(d.drawn.size).toBe(1);
    expect(queue.pending).toBe(199);
    await settle();
    expect(d.drawn.size).toBe(200);
    expect(queue.pending).toBe(0);
    expect(d.slices[0]).toBe(FIRST_SLICE);
    expect(Math.max(...d.slices.slice(1))).toBeLessThanOrEqual(ADD_BUDGET_MS);
    expect(f.waiting()).toBe(0);
  });

  it('draws a burst of slow ones within the frame limit', async () => {
    f = frames();
    const d = drawing(f);
    const slow: MeasurementSink = { ...d.sink, upsertMany: (ms) => (f.spend(40), d.sink.upsertMany(ms)) };
    const queue = new MeasurementAddQueue(() => slow);
    for (let i = 0; i <= 20 * MOST_FRAMES; i++) queue.upsert(m(`m${i}`));
    await settle();
    expect(d.drawn.size).toBe(20 * MOST_FRAMES + 1);
    expect(d.slices.length).toBeLessThanOrEqual(MOST_FRAMES);
  });

  it('draws a lone measurement at once, as an edit', async () => {
    f = frames();
    const d = drawing(f);
    const queue = new MeasurementAddQueue(() => d.sink);
    queue.upsert(m('a'));
    await Promise.resolve();
    queue.upsert(m('a', 'a 12 m'));
    expect(d.drawn.get('a')?.labelText).toBe('a 12 m');
    expect(f.waiting()).toBe(0);
  });

  type Step = ['upsert', string, string?] | ['remove', string];
  const cases: [string, Step[], Record<string, string>][] = [
    ['a later upsert of a queued one wins', [['upsert', 'x'], ['upsert', 'a', 'first'], ['upsert', 'a', 'second']], { x: 'x 10 m', a: 'second' }],
    ['a removal of a queued one wins', [['upsert', 'x'], ['upsert', 'a'], ['remove', 'a']], { x: 'x 10 m' }],
    ['an upsert after a removal draws it again', [['upsert', 'x'], ['upsert', 'a'], ['remove', 'a'], ['upsert', 'a', 'back']], { x: 'x 10 m', a: 'back' }],
    ['a removal takes out one already drawn', [['upsert', 'a'], ['upsert', 'x'], ['remove', 'a']], { x: 'x 10 m' }],
  ];
  it.each(cases)('%s', async (_name, steps, expected) => {
    f = frames();
    const d = drawing(f);
    const queue = new MeasurementAddQueue(() => d.sink);
    for (const step of steps) {
      if (step[0] === 'remove') queue.remove(step[1]);
      else queue.upsert(m(step[1], step[2]));
    }
    await settle();
    expect(Object.fromEntries([...d.drawn].map(([id, input]) => [id, input.labelText]))).toEqual(expected);
  });

  it('lets go of everything queued when disposed, and draws nothing after', async () => {
    f = frames();
    const d = drawing(f);
    const queue = new MeasurementAddQueue(() => d.sink);
    for (let i = 0; i < 50; i++) queue.upsert(m(`m${i}`));
    queue.dispose();
    expect(queue.pending).toBe(0);
    expect(f.waiting()).toBe(0);
    queue.upsert(m('late'));
    queue.remove('m0');
    await settle();
    expect([...d.drawn.keys()]).toEqual(['m0']);
  });

  it.each([
    [null, 100, FIRST_SLICE],
    [0, 100, FIRST_SLICE],
    [0.5, 100, 12],
    [2, 100, 3],
    [50, 10, 1],
    // Slow ones, many queued: all drawn within the frame limit all the same.
    [50, 20 * MOST_FRAMES, 20],
    [null, 20 * MOST_FRAMES, 20],
  ])('fits measurements of %s ms, %s queued since empty, into a %s-long slice', (msPerItem, pending, expected) => {
    expect(sliceSize(msPerItem, ADD_BUDGET_MS, pending)).toBe(expected);
  });
});

describe('many measurements drawn together', () => {
  const painter: LabelPainter = {
    etiquette: (text) => ({ texture: new THREE.Texture(), largeur: text.length * 8, hauteur: 22, dispose: () => undefined }),
    disque: (d) => ({ texture: new THREE.Texture(), largeur: d + 5, hauteur: d + 5, dispose: () => undefined }),
  };
  const state = (r: MeasurementRenderer, ids: string[]) =>
    ids.map((id) => {
      const s = r.labelState(id);
      return s && { largeur: s.largeur, hauteur: s.hauteur };
    });

  it('leave the renderer as the same measurements given one by one', () => {
    const inputs = [m('a'), m('b', 'b 250 m'), { ...m('c'), selected: true }, { ...m('d'), labelText: null }];
    const one = new MeasurementRenderer(painter);
    const many = new MeasurementRenderer(painter);
    for (const input of inputs) one.upsert(input);
    many.upsertMany(inputs);
    const ids = inputs.map((i) => i.id);
    expect(state(many, ids)).toEqual(state(one, ids));
    const shape = (r: MeasurementRenderer) => r.group.children.map((c) => [c.name, c.type, c.children.length]);
    expect(shape(many)).toEqual(shape(one));
    one.dispose();
    many.dispose();
  });
});
