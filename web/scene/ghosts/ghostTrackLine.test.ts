import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/examples/jsm/lines/LineSegmentsGeometry.js';
import { TrailBuffer } from '../vehicles';
import { GhostTrackBatch } from './ghostTrackBatch';
import { BLANK, GhostTrackLine } from './ghostTrackLine';
import type { TrackPoint } from './GhostTrail';

const p = (x: number, y: number, z: number): TrackPoint => ({ x, y, z });
const look = { linewidth: 2, dashSize: 4, gapSize: 3, opacity: 0.8 };
const alone = (capacity: number) => new GhostTrackLine(new GhostTrackBatch(capacity, look));

/** What three's own builders make of the same runs: a fresh geometry and its line distances. */
function reference(runs: TrackPoint[][], k: number) {
  const positions: number[] = [];
  for (const run of runs) for (let i = 1; i < run.length; i++) positions.push(run[i - 1].x, run[i - 1].y * k, run[i - 1].z, run[i].x, run[i].y * k, run[i].z);
  const line = new LineSegments2(new LineSegmentsGeometry().setPositions(positions), new LineMaterial());
  line.computeLineDistances();
  return line.geometry;
}

describe('GhostTrackLine', () => {
  it.each([
    ['one run', [[p(0, -10, 0), p(3, -10, 4), p(3, -20, 4)]], 1],
    ['two runs, exaggerated', [[p(0, -10, 0), p(3, -10, 4)], [p(50, -12, 0), p(50, -12, 7), p(60, -14, 7)]], 3],
    ['a lone point', [[p(1, 1, 1)]], 2],
  ])('draws %s as setPositions and computeLineDistances would', (_name, runs, k) => {
    const track = alone(100);
    const want = reference(runs, k);
    const n = track.write(runs, k);
    const got = track.line.geometry;
    expect(n).toBe(want.instanceCount);
    expect(got.instanceCount).toBe(want.instanceCount);
    for (const name of ['instanceStart', 'instanceEnd', 'instanceDistanceStart', 'instanceDistanceEnd']) {
      const a = got.getAttribute(name);
      const b = want.getAttribute(name);
      for (let i = 0; i < n; i++) for (let c = 0; c < a.itemSize; c++) expect(a.getComponent(i, c)).toBeCloseTo(b.getComponent(i, c), 4);
    }
  });

  it('rewrites the same buffers, shorter or longer, never past its capacity', () => {
    const track = alone(3);
    const buffer = track.line.geometry.getAttribute('instanceStart');
    const long = [Array.from({ length: 10 }, (_, i) => p(i, 0, 0))];
    expect(track.write(long, 1)).toBe(3);
    expect(track.write([[p(0, 0, 0), p(5, 0, 0)]], 1)).toBe(1);
    expect(track.line.geometry.getAttribute('instanceStart')).toBe(buffer);
    expect(track.line.geometry.boundingBox!.max.x).toBe(5);
    track.dispose();
  });

  it('writes only what a growing track added, blanks what it lost, and draws the same segments as a fresh build', () => {
    const trail = new TrailBuffer(50);
    const track = alone(50);
    const ends = track.line.geometry.getAttribute('instanceStart') as unknown as { data: THREE.InstancedInterleavedBuffer };
    const add = (from: number, to: number) => {
      for (let i = from; i < to; i++) trail.ajouter(p(i, -(i % 7), i * 0.5));
    };
    const steps: [string, () => void, number | null][] = [
      ['a first run', () => add(0, 20), null],
      ['one more point', () => add(20, 21), 6],
      ['a cut and a new run', () => {
        trail.couper();
        add(30, 33);
      }, 12],
      ['past the capacity: the oldest drop', () => add(33, 70), null],
      // A blanked segment uploads only its distances.
      ['one more at capacity', () => add(70, 71), 6],
    ];
    for (const [name, change, uploaded] of steps) {
      change();
      ends.data.clearUpdateRanges();
      track.write(trail.lesTroncons(), 2);
      const floats = ends.data.updateRanges.reduce((n, r) => n + r.count, 0);
      if (uploaded !== null) expect(floats, name).toBe(uploaded);
      expect(drawn(track), name).toEqual(drawn(reference(trail.lesTroncons() as TrackPoint[][], 2)));
      // Dashes run on from segment to segment along each run.
      expect(gaps(track), name).toEqual([]);
    }
    // A restart, or a new exaggeration, writes the whole track again from distance 0.
    trail.vider();
    add(100, 105);
    track.write(trail.lesTroncons(), 2);
    expect(drawn(track)).toEqual(drawn(reference(trail.lesTroncons() as TrackPoint[][], 2)));
    expect(Math.min(...segments(track.line).map((s) => s.d0))).toBe(0);
  });
});

interface Drawn {
  ends: number[];
  d0: number;
  d1: number;
}

function segments(line: { geometry: LineSegmentsGeometry } | LineSegmentsGeometry): Drawn[] {
  const g = 'geometry' in line ? line.geometry : line;
  const a = g.getAttribute('instanceStart');
  const b = g.getAttribute('instanceEnd');
  const d0 = g.getAttribute('instanceDistanceStart');
  const d1 = g.getAttribute('instanceDistanceEnd');
  const out: Drawn[] = [];
  for (let i = 0; i < g.instanceCount; i++) {
    const ends = [a.getX(i), a.getY(i), a.getZ(i), b.getX(i), b.getY(i), b.getZ(i)];
    // Every slot holds real numbers: the software rasteriser stalls on NaN positions.
    expect(ends.concat(d0.getX(i), d1.getX(i)).every(Number.isFinite)).toBe(true);
    if (d0.getX(i) === BLANK) continue;
    out.push({ ends, d0: d0.getX(i), d1: d1.getX(i) });
  }
  return out;
}

/** The drawn segments, in track order and without their distances. */
const drawn = (line: GhostTrackLine | LineSegmentsGeometry) =>
  segments(line instanceof GhostTrackLine ? line.line : line)
    .map((s) => s.ends.map((v) => Math.round(v * 1000) / 1000).join(' '))
    .sort();

/** Segments whose start does not pick up the dash length where the previous one in its run ended, or whose length is off. */
function gaps(track: GhostTrackLine): string[] {
  const all = segments(track.line);
  const byStart = new Map(all.map((s) => [s.ends.slice(0, 3).join(' '), s]));
  const out: string[] = [];
  for (const s of all) {
    const length = Math.hypot(s.ends[3] - s.ends[0], s.ends[4] - s.ends[1], s.ends[5] - s.ends[2]);
    if (Math.abs(s.d1 - s.d0 - length) > 1e-3) out.push(`length ${s.ends.join(' ')}`);
    const next = byStart.get(s.ends.slice(3).join(' '));
    if (next && Math.abs(next.d0 - s.d1) > 1e-3) out.push(`jump ${s.ends.join(' ')}`);
  }
  return out;
}

describe('GhostTrackBatch', () => {
  const run = (x0: number, n: number) => [Array.from({ length: n }, (_, i) => p(x0 + i, -5, 0))];
  const blanks = (g: LineSegmentsGeometry, from: number, to: number) => {
    const d = g.getAttribute('instanceDistanceStart');
    let n = 0;
    for (let i = from; i < to; i++) if (d.getX(i) === BLANK) n++;
    return n;
  };

  it('draws several tracks in one line, each in its own region, colour and dash scale', () => {
    const batch = new GhostTrackBatch(10, look);
    const [a, b, c] = [0, 1, 2].map(() => new GhostTrackLine(batch));
    a.write(run(0, 6), 1);
    c.write(run(100, 4), 1);
    a.setColour('#ff0000');
    c.dashScale = 2.5;
    const g = batch.line.geometry;
    // Up to c's last segment in the third region; b's empty region is blank throughout.
    expect(g.instanceCount).toBe(2 * 10 + 3);
    expect(blanks(g, 10, 20)).toBe(10);
    expect(blanks(g, 5, 10)).toBe(5);
    expect(g.getAttribute('instanceStart').getX(20)).toBe(100);
    expect(g.getAttribute('instanceTrack').getX(20)).toBe(2);
    expect(a.dashScale).toBe(1);
    expect(c.dashScale).toBe(2.5);
    const looks = batch.material.uniforms.trackLook.value as THREE.Vector4[];
    expect(looks[0].toArray()).toEqual([1, 0, 0, 0]);
    a.visible = true;
    expect([a.visible, b.visible]).toEqual([true, false]);
    expect(looks[0].w).toBe(1);

    // A shorter rewrite of a lower region blanks what the longer track left past its end.
    a.write(run(50, 3), 2);
    expect(blanks(g, 0, 10)).toBe(8);
    // The last region gone, the line draws up to the one below; a region given back is blank.
    c.dispose();
    expect(g.instanceCount).toBe(2);
    expect(blanks(g, 20, 30)).toBe(10);
    expect(batch.size).toBe(2);
    // The freed region is taken again first.
    expect(new GhostTrackLine(batch).line).toBe(batch.line);
    expect(g.getAttribute('instanceTrack').getX(25)).toBe(2);
  });

  it('grows its buffers keeping what they hold, and refuses a track past its uniforms', () => {
    const batch = new GhostTrackBatch(4, look);
    const first = new GhostTrackLine(batch);
    first.write(run(0, 4), 1);
    const tracks = Array.from({ length: 15 }, () => new GhostTrackLine(batch));
    tracks[14].write(run(7, 3), 1);
    const g = batch.line.geometry;
    expect(g.getAttribute('instanceStart').getX(1)).toBe(1);
    expect(g.getAttribute('instanceStart').getX(15 * 4 + 1)).toBe(8);
    expect(g.instanceCount).toBe(15 * 4 + 2);
    expect(batch.full).toBe(true);
    expect(() => new GhostTrackLine(batch)).toThrow(/full/);
  });

  it('patches the line shader for per-track colour, dashes and hiding', () => {
    const { vertexShader, fragmentShader } = new GhostTrackBatch(4, look).material;
    expect(vertexShader).toContain('trackDashScale * instanceDistanceStart');
    expect(vertexShader).not.toMatch(/[^k]dashScale \* instanceDistance/);
    expect(vertexShader).toContain('trackLook[track].a < 0.5');
    expect(fragmentShader).toContain('diffuse * vTrackColour');
  });
});
