import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { DropLines } from './DropLines';
import { hasDropLine, screenPixelsPerMetre } from './dropLineRule';

describe('hasDropLine', () => {
  const rov = { layerId: null, isCockpitVehicle: false, type: 'rov', trueY: -0.6 };
  it.each([
    { name: 'a ROV at -0.6 m', v: rov, want: true },
    { name: 'a ROV at -0.4 m', v: { ...rov, trueY: -0.4 }, want: false },
    { name: 'a vessel deep down', v: { ...rov, type: 'vessel', trueY: -50 }, want: false },
    { name: 'the cockpit vehicle', v: { ...rov, isCockpitVehicle: true }, want: false },
    { name: 'a vehicle on a terrain layer', v: { ...rov, layerId: 'terrain-1' }, want: false },
  ])('$name: $want', ({ v, want }) => expect(hasDropLine(v)).toBe(want));
});

describe('screenPixelsPerMetre', () => {
  const camera = (distance: number) => {
    const c = new THREE.PerspectiveCamera(50, 4 / 3, 0.5, 10000);
    c.position.set(0, -25, distance);
    c.lookAt(0, -25, 0);
    c.updateMatrixWorld();
    return c;
  };
  const foot = new THREE.Vector3(0, 0, 0);
  const rov = new THREE.Vector3(0, -50, 0);

  it('doubles when the camera comes twice as close, so dashes keep their pixel length', () => {
    const far = screenPixelsPerMetre(foot, rov, camera(400), 800, 600)!;
    const near = screenPixelsPerMetre(foot, rov, camera(200), 800, 600)!;
    expect(near / far).toBeCloseTo(2, 2);
    // 50 m seen 400 m away under a 50° field of view on 600 px.
    expect(far * 50).toBeCloseTo((50 / (2 * 400 * Math.tan((25 * Math.PI) / 180))) * 600, 0);
  });

  it('is none with an end off screen or a zero-length line', () => {
    expect(screenPixelsPerMetre(foot, new THREE.Vector3(0, -5000, 0), camera(100), 800, 600)).toBeNull();
    expect(screenPixelsPerMetre(foot, foot.clone(), camera(100), 800, 600)).toBeNull();
  });
});

describe('DropLines', () => {
  it('draws 3 px dashes at the given scale, hides without a point and keeps the entry for reuse', () => {
    const lines = new DropLines();
    lines.poser('rov', { x: 5, y: -40, z: 2 }, 2.5);
    expect(lines.etat('rov')).toEqual({ visible: true, dashScale: 2.5, dashSize: 3, gapSize: 3 });
    lines.poser('rov', { x: 5, y: -40, z: 2 }, null);
    expect(lines.etat('rov')!.dashScale).toBe(2.5);
    lines.poser('rov', null, null);
    expect(lines.etat('rov')!.visible).toBe(false);
    expect(lines.ids()).toEqual(['rov']);
    lines.vider();
    expect(lines.ids()).toEqual([]);
    lines.dispose();
  });

  it('keeps its line distances in step with the vehicle height', () => {
    const lines = new DropLines();
    lines.poser('rov', { x: 0, y: -12, z: 0 }, 1);
    const line = lines.group.children[0] as THREE.Mesh;
    const d = (line.geometry.attributes.instanceDistanceStart as THREE.InterleavedBufferAttribute).data.array;
    expect([...d]).toEqual([0, 12]);
    lines.dispose();
  });
});
