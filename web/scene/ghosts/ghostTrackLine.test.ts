import { describe, expect, it } from 'vitest';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/examples/jsm/lines/LineSegmentsGeometry.js';
import { GhostTrackLine } from './ghostTrackLine';
import type { TrackPoint } from './GhostTrail';

const p = (x: number, y: number, z: number): TrackPoint => ({ x, y, z });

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
    const track = new GhostTrackLine(new LineMaterial(), 100);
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
    const track = new GhostTrackLine(new LineMaterial(), 3);
    const buffer = track.line.geometry.getAttribute('instanceStart');
    const long = [Array.from({ length: 10 }, (_, i) => p(i, 0, 0))];
    expect(track.write(long, 1)).toBe(3);
    expect(track.write([[p(0, 0, 0), p(5, 0, 0)]], 1)).toBe(1);
    expect(track.line.geometry.getAttribute('instanceStart')).toBe(buffer);
    expect(track.line.geometry.boundingBox!.max.x).toBe(5);
    track.dispose();
  });
});
