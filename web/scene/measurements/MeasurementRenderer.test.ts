import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import type { LabelPainter } from './labelPainter';
import { MeasurementRenderer, type MeasurementInput } from './MeasurementRenderer';

function painter() {
  const made: { dispose: ReturnType<typeof vi.fn> }[] = [];
  const bake = (largeur: number, hauteur: number) => {
    const texture = new THREE.Texture();
    const b = { texture, largeur, hauteur, dispose: vi.fn(() => texture.dispose()) };
    made.push(b);
    return b;
  };
  const p: LabelPainter = {
    etiquette: (text) => bake(text.length * 8 + 14, 22),
    disque: (d) => bake(d + 5, d + 5),
  };
  return { p, made };
}

function camera(): THREE.PerspectiveCamera {
  const c = new THREE.PerspectiveCamera(50, 800 / 600, 0.5, 10000);
  c.position.set(0, 400, 0.001);
  c.lookAt(0, 0, 0);
  c.updateMatrixWorld();
  return c;
}

const view = (cam: THREE.PerspectiveCamera, exclusions: readonly { x0: number; y0: number; x1: number; y1: number }[] = []) => ({
  camera: cam,
  largeur: 800,
  hauteur: 600,
  ratio: 1,
  libre: { x0: 0, y0: 0, x1: 800, y1: 600 },
  exclusions,
});

const leg = (id: string, z: number, extra: Partial<MeasurementInput> = {}): MeasurementInput => ({
  id,
  points: [
    { x: -100, y: 0, z },
    { x: 100, y: 0, z },
  ],
  labelText: `${id} 200 m`,
  selected: false,
  closed: false,
  ...extra,
});

// An unselected measurement has no parts of its own, and no node in the scene.
const kinds = (r: MeasurementRenderer, id: string) =>
  r.group.getObjectByName(`mesure:${id}`)?.children.map((c) => ((c as THREE.Object3D & { isLine2?: boolean }).isLine2 ? 'wide' : c.type)) ?? [];

/** What the shared batches draw: outline segments, fill triangles and discs. */
function batched(r: MeasurementRenderer) {
  const count = (name: string) => {
    const o = r.group.getObjectByName(name) as THREE.Mesh | undefined;
    if (!o?.visible) return 0;
    const g = o.geometry;
    return g.index ? g.index.count / 3 : g.getAttribute('position').count;
  };
  return { segments: count('mesures-lignes') / 2, triangles: count('mesures-surfaces'), discs: count('mesures-disques') };
}

describe('MeasurementRenderer', () => {
  it('draws a closed triangle with an outline back to its start and a fill, two closed points without fill', () => {
    const r = new MeasurementRenderer(painter().p);
    const triangle = [
      { x: 0, y: 0, z: 0 },
      { x: 10, y: 0, z: 0 },
      { x: 0, y: 0, z: 10 },
    ];
    r.upsert({ id: 'a', points: triangle, labelText: null, selected: false, closed: true });
    expect(batched(r)).toEqual({ segments: 3, triangles: 1, discs: 3 });
    const lines = r.group.getObjectByName('mesures-lignes') as THREE.LineSegments;
    // The closing segment ends where the outline began.
    expect(Array.from(lines.geometry.getAttribute('position').array.slice(-3))).toEqual([0, 0, 0]);
    r.upsert({ id: 'a', points: triangle.slice(0, 2), labelText: null, selected: false, closed: true });
    expect(batched(r)).toEqual({ segments: 1, triangles: 0, discs: 2 });
    r.upsert({ id: 'b', points: triangle, labelText: null, selected: false, closed: true });
    expect(batched(r)).toEqual({ segments: 4, triangles: 1, discs: 5 });
    r.remove('a');
    expect(batched(r)).toEqual({ segments: 3, triangles: 1, discs: 3 });
    r.dispose();
  });

  it('swaps the thin line for the wide one while selected', () => {
    const r = new MeasurementRenderer(painter().p);
    const square = [
      { x: 0, y: 0, z: 0 },
      { x: 10, y: 0, z: 0 },
      { x: 10, y: 0, z: 10 },
      { x: 0, y: 0, z: 10 },
    ];
    r.upsert(leg('a', 0, { selected: true }));
    r.upsert({ id: 'area', points: square, labelText: null, selected: true, closed: true });
    expect(kinds(r, 'a')).toContain('wide');
    // Selected parts are drawn on their own, in the ink, with the larger discs.
    expect(kinds(r, 'area')).toEqual(['wide', 'Mesh', 'Points']);
    expect(batched(r)).toEqual({ segments: 0, triangles: 0, discs: 0 });
    r.upsert(leg('a', 0));
    expect(kinds(r, 'a')).not.toContain('wide');
    expect(batched(r)).toEqual({ segments: 1, triangles: 0, discs: 2 });
    r.dispose();
  });

  it('lays out again only when something is dirty or the view moved', () => {
    const r = new MeasurementRenderer(painter().p);
    const cam = camera();
    const zones: { x0: number; y0: number; x1: number; y1: number }[] = [];
    r.upsert(leg('a', 0));
    r.layout(view(cam, zones));
    expect(r.layoutRuns).toBe(1);
    expect(r.labelState('a')!.visible).toBe(true);
    r.layout(view(cam, zones));
    expect(r.layoutRuns).toBe(1);
    const changes: [string, () => void][] = [
      ['an upsert', () => r.upsert(leg('a', 0, { labelText: 'new text' }))],
      ['a camera move', () => {
        cam.position.x += 1;
        cam.updateMatrixWorld();
      }],
      ['a new exclusion list', () => zones.splice(0)],
    ];
    let runs = 1;
    for (const [name, change] of changes) {
      change();
      const v = view(cam, name === 'a new exclusion list' ? [...zones] : zones);
      r.layout(v);
      runs += 1;
      expect(r.layoutRuns, name).toBe(runs);
      r.layout(v);
      expect(r.layoutRuns, `${name} twice`).toBe(runs);
    }
    r.dispose();
  });

  it('keeps the selected label when two would overlap, and drops one under an exclusion', () => {
    const r = new MeasurementRenderer(painter().p);
    const cam = camera();
    r.upsert(leg('a', 0));
    r.upsert(leg('b', 1, { selected: true }));
    r.layout(view(cam));
    expect([r.labelState('a')!.visible, r.labelState('b')!.visible]).toEqual([false, true]);
    r.upsert(leg('b', 1, { points: [{ x: -90, y: 0, z: 1 }, { x: 90, y: 0, z: 1 }] }));
    r.layout(view(cam));
    // Unselected: the longer visible line wins.
    expect([r.labelState('a')!.visible, r.labelState('b')!.visible]).toEqual([true, false]);
    r.layout(view(cam, [{ x0: 0, y0: 0, x1: 800, y1: 600 }]));
    expect([r.labelState('a')!.visible, r.labelState('b')!.visible]).toEqual([false, false]);
    r.dispose();
  });

  it('gives a tie to the smaller id as measurements come and go', () => {
    const r = new MeasurementRenderer(painter().p);
    const cam = camera();
    // The same leg under every id: their labels always collide and their lengths tie exactly.
    const steps: { add?: string; remove?: string; shown: string }[] = [
      { add: 'm5', shown: 'm5' },
      { add: 'm3', shown: 'm3' },
      { add: 'm40', shown: 'm3' },
      { remove: 'm3', shown: 'm40' },
      { add: 'm1', shown: 'm1' },
      { remove: 'm1', shown: 'm40' },
    ];
    const live = new Set<string>();
    for (const { add, remove, shown } of steps) {
      if (add) {
        r.upsert(leg(add, 0, { labelText: 'same' }));
        live.add(add);
      }
      if (remove) {
        r.remove(remove);
        live.delete(remove);
      }
      r.layout(view(cam));
      expect([...live].filter((id) => r.labelState(id)!.visible)).toEqual([shown]);
    }
    r.dispose();
  });

  // The camera sees about 250 m either side in x and 186 m in z at the ground.
  it.each([
    { name: 'a leg in the view', from: [-100, 0, 0], to: [100, 0, 0], shown: true },
    { name: 'a leg wholly beside the view', from: [-100, 0, 400], to: [100, 0, 400], shown: false },
    { name: 'a leg crossing the view with both ends outside it', from: [-400, 0, 50], to: [400, 0, 50], shown: true },
    { name: 'a leg behind the camera', from: [-100, 900, 0], to: [100, 900, 0], shown: false },
    { name: 'a leg beyond the far plane', from: [-5000, -20000, 0], to: [5000, -20000, 0], shown: true },
  ])('labels only what the view can show: $name', ({ from, to, shown }) => {
    const r = new MeasurementRenderer(painter().p);
    const [x0, y0, z0] = from;
    const [x1, y1, z1] = to;
    r.upsert(leg('a', 0, { points: [{ x: x0, y: y0, z: z0 }, { x: x1, y: y1, z: z1 }] }));
    r.layout(view(camera()));
    expect(r.labelState('a')!.visible).toBe(shown);
    r.dispose();
  });

  it('draws the shown labels as one batch at their placed centres, and drops removed ones at once', () => {
    const r = new MeasurementRenderer(painter().p);
    const cam = camera();
    r.upsert(leg('a', -100));
    r.upsert(leg('b', 100));
    r.layout(view(cam));
    const batch = r.group.getObjectByName('mesures-etiquettes') as THREE.Mesh<THREE.InstancedBufferGeometry>;
    const centres = () => {
      const a = batch.geometry.getAttribute('centre');
      return Array.from({ length: batch.geometry.instanceCount }, (_, i) => [a.getX(i), a.getY(i), a.getZ(i)]);
    };
    const at = (id: string) => r.labelState(id)!.position.toArray().map((v) => Math.fround(v));
    expect([r.labelState('a')!.visible, r.labelState('b')!.visible]).toEqual([true, true]);
    expect(centres()).toEqual([at('a'), at('b')]);
    expect(batch.visible).toBe(true);
    // No layout in between: the removed label must not linger on screen.
    r.remove('a');
    expect(centres()).toEqual([at('b')]);
    r.remove('b');
    expect([batch.visible, batch.parent]).toEqual([false, null]);
    r.dispose();
  });

  // Zigzags crossing each other near the centre, so labels compete and some are dropped.
  const zigzag = (k: number, extra: Partial<MeasurementInput> = {}): MeasurementInput => ({
    id: `m${k}`,
    points: Array.from({ length: 7 }, (_, i) => ({ x: -150 + i * 50, y: 0, z: (k - 4) * 8 + (i % 2) * 25 + k * i })),
    labelText: `m${k} ${100 + k} m`,
    selected: false,
    closed: k % 3 === 0,
    ...extra,
  });

  it.each<[string, { remove?: string[]; upsert?: MeasurementInput[] }]>([
    ['some removed', { remove: ['m2', 'm5'] }],
    ['one reshaped', { upsert: [zigzag(3, { points: zigzag(8).points })] }],
    ['one selected', { upsert: [zigzag(6, { selected: true })] }],
    ['one removed and added again', { remove: ['m1'], upsert: [zigzag(1)] }],
    ['one losing its label', { upsert: [zigzag(4, { labelText: null })] }],
    ['new ones', { upsert: [zigzag(9), zigzag(10)] }],
  ])('places labels after %s as a renderer given only the outcome', (_, { remove = [], upsert = [] }) => {
    const outcome = new Map(Array.from({ length: 9 }, (_, k) => [`m${k}`, zigzag(k)]));
    const changed = new MeasurementRenderer(painter().p);
    for (const m of outcome.values()) changed.upsert(m);
    const cam = camera();
    changed.layout(view(cam));
    for (const id of remove) {
      changed.remove(id);
      outcome.delete(id);
    }
    for (const m of upsert) {
      changed.upsert(m);
      outcome.set(m.id, m);
    }
    const fresh = new MeasurementRenderer(painter().p);
    for (const m of [...outcome.values()].reverse()) fresh.upsert(m);
    const placements = (r: MeasurementRenderer) =>
      [...outcome.keys()].map((id) => {
        const s = r.labelState(id);
        return s?.visible ? `${id} ${s.position.toArray().join(' ')}` : `${id} hidden`;
      });
    for (const turn of [0, 0.3]) {
      cam.position.set(400 * Math.sin(turn), 400, 400 * Math.cos(turn) * 0.001 + 0.001);
      cam.lookAt(0, 0, 0);
      cam.updateMatrixWorld();
      changed.layout(view(cam));
      fresh.layout(view(cam));
      const shown = placements(fresh);
      expect(shown.filter((p) => !p.endsWith('hidden')).length).toBeGreaterThan(1);
      expect(shown.some((p) => p.endsWith('hidden'))).toBe(true);
      expect(placements(changed), `turned ${turn}`).toEqual(shown);
    }
    changed.dispose();
    fresh.dispose();
  });

  it('frees every bake on dispose and ignores layout afterwards', () => {
    const { p, made } = painter();
    const r = new MeasurementRenderer(p);
    r.upsert(leg('a', 0));
    r.upsert(leg('a', 0, { labelText: 'other' }));
    r.dispose();
    expect(made.every((b) => b.dispose.mock.calls.length === 1)).toBe(true);
    r.layout(view(camera()));
    expect(r.layoutRuns).toBe(0);
  });
});
