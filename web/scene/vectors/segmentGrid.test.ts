import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { SegmentGrid } from './segmentGrid';

// Every segment tested, as a reference for the grid's answers.
function bruteForce(a: Float32Array, b: Float32Array, features: Int32Array, ray: THREE.Ray, perMetre: number) {
  let best: { featureIndex: number; distance: number } | null = null;
  const v0 = new THREE.Vector3();
  const v1 = new THREE.Vector3();
  const onRay = new THREE.Vector3();
  for (let s = 0; s < features.length; s++) {
    v0.fromArray(a, s * 3);
    v1.fromArray(b, s * 3);
    const d2 = v0.equals(v1) ? ray.distanceSqToPoint(v0) : ray.distanceSqToSegment(v0, v1, onRay);
    if (v0.equals(v1)) ray.closestPointToPoint(v0, onRay);
    const distance = ray.origin.distanceTo(onRay);
    const tolerance = perMetre * Math.max(distance, 1);
    if (d2 > tolerance * tolerance) continue;
    if (!best || distance < best.distance) best = { featureIndex: features[s], distance };
  }
  return best;
}

function survey(lines: number, exaggeration: number) {
  const segments: number[][] = [];
  for (let i = 0; i < lines; i++) {
    for (let p = 0; p < 10; p++) {
      const x = (i % 40) * 50 + p * 5;
      const z = Math.floor(i / 40) * 20;
      const y = (-200 + Math.sin(x / 300) * 80) * exaggeration;
      segments.push([x, y, z, x + 5, y + exaggeration, z + (p % 2), i]);
    }
  }
  // A few dots too.
  for (let i = 0; i < 20; i++) segments.push([i * 97, -150 * exaggeration, i * 41, i * 97, -150 * exaggeration, i * 41, lines + i]);
  const a = Float32Array.from(segments.flatMap((s) => s.slice(0, 3)));
  const b = Float32Array.from(segments.flatMap((s) => s.slice(3, 6)));
  const features = Int32Array.from(segments.map((s) => s[6]));
  return { a, b, features };
}

describe('SegmentGrid', () => {
  it.each([
    // 18 pixels of a 900-pixel view at 50 degrees: 0.0093 m per metre of distance.
    ['top-down', 1, new THREE.Vector3(1000, 3000, 400), 0.0093],
    ['oblique', 1, new THREE.Vector3(-800, 1500, 1800), 0.0093],
    ['oblique, exaggerated 4 times', 4, new THREE.Vector3(-800, 1500, 1800), 0.0093],
    ['grazing', 1, new THREE.Vector3(-2000, -100, 300), 0.0093],
    ['from below the layer', 1, new THREE.Vector3(900, -2000, 500), 0.0093],
    ['from 5 km, a wide tolerance', 1, new THREE.Vector3(-3000, 3000, 4000), 0.03],
  ])('answers as testing every segment would, %s', (_, exaggeration, eye, perMetre) => {
    const { a, b, features } = survey(1600, exaggeration);
    const grid = new SegmentGrid(a, b, features);
    let seed = 7;
    const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    let hits = 0;
    for (let k = 0; k < 300; k++) {
      const target = new THREE.Vector3(rnd() * 2000, (-200 + (rnd() - 0.5) * 200) * exaggeration, rnd() * 800);
      const ray = new THREE.Ray(eye, target.sub(eye).normalize());
      const want = bruteForce(a, b, features, ray, perMetre);
      const got = grid.pick(ray, perMetre);
      expect(got?.featureIndex ?? null, `ray ${k}`).toBe(want?.featureIndex ?? null);
      if (want) hits += 1;
    }
    expect(hits).toBeGreaterThan(10);
  });
});
