import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { projectToScreen } from '../features/vehicles';
import { probeProjector } from './probeProjector';

describe('probeProjector', () => {
  it('places points exactly as the labels’ projection does, offset, behind and off-view included', () => {
    const camera = new THREE.PerspectiveCamera(50, 1280 / 720, 0.5, 20000);
    camera.position.set(300, 1400, 1400);
    camera.lookAt(0, -200, 0);
    const view = { camera, width: 1280, height: 720, offset: { x: 40, y: 12 } };
    const points = [
      [0, -200, 0],
      [250, -180, -90],
      [-900, 0, 300],
      [300, 1400, 1450],
      [300, 1400, 1400],
      [5000, -200, 0],
      [0, -200, -20000],
    ].map(([x, y, z]) => new THREE.Vector3(x, y, z));
    const fast = probeProjector(view);
    for (const p of points) {
      const want = projectToScreen(p, view);
      const got = fast(p);
      if (want === null) expect(got, p.toArray().join()).toBeNull();
      else {
        expect(got!.x).toBeCloseTo(want.x, 6);
        expect(got!.y).toBeCloseTo(want.y, 6);
      }
    }
    // The table holds both kinds.
    expect(points.map((p) => projectToScreen(p, view) === null)).toContain(true);
    expect(points.map((p) => projectToScreen(p, view) === null)).toContain(false);
  });
});
