import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { createEnuProjector } from '../../geo';
import { PoiRenderer } from './PoiRenderer';
import type { PoiInput } from './poiInput';

const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });

const point = (id: string, elevation: number, i = 0): PoiInput => ({
  id,
  latitude: 43 + i / 111_000,
  longitude: 5,
  elevation,
  terrainElevation: -100,
  color: '#3366ff',
  visible: true,
  name: id,
  review: i % 2 === 1,
  dismissed: false,
});

function camera() {
  const c = new THREE.PerspectiveCamera(50, 1280 / 720, 1, 1e6);
  c.position.set(0, 200, 300);
  c.lookAt(0, -100, 0);
  c.updateMatrixWorld();
  return c;
}

const byName = (r: PoiRenderer, name: string) => r.group.getObjectByName(name) as THREE.Mesh;
const stemCount = (r: PoiRenderer) => (byName(r, 'poi-tiges').geometry.drawRange.count as number) / 2;

describe('PoiRenderer', () => {
  // "near" sits 5e-7 m over the seabed: on it, yet 2e-6 apart once exaggerated 4 times.
  it('draws a stem for a floating pin always, for one on the seabed only when highlighted', () => {
    const r = new PoiRenderer();
    r.upsert(point('exact', -100), projector, 4);
    r.upsert(point('near', -100 + 5e-7, 1), projector, 4);
    r.upsert(point('above', -95, 2), projector, 4);
    r.update(camera(), 1280, 720, 0);
    expect((byName(r, 'poi-marqueurs') as THREE.InstancedMesh).count).toBe(3);
    expect(stemCount(r)).toBe(1);
    r.setSelected('near');
    r.update(camera(), 1280, 720, 16);
    expect(stemCount(r)).toBe(2);
    r.setSelected(null);
    r.setHover('near');
    r.update(camera(), 1280, 720, 32);
    expect(stemCount(r)).toBe(2);
    // Zero length: nothing to draw, highlighted or not.
    r.setHover('exact');
    r.update(camera(), 1280, 720, 48);
    expect(stemCount(r)).toBe(1);
  });

  it('writes one state byte per pin and grows its instances past 256', () => {
    const r = new PoiRenderer();
    for (let i = 0; i < 300; i++) r.upsert(point(`p${i}`, -100, i), projector, 1);
    r.setSelected('p0');
    r.setHover('p2');
    r.update(camera(), 1280, 720, 0);
    const mesh = byName(r, 'poi-marqueurs') as THREE.InstancedMesh;
    expect(mesh.count).toBe(300);
    const state = mesh.geometry.getAttribute('poiState');
    const states = new Map(Array.from({ length: 300 }, (_, k) => [r.drawnId(k), state.getX(k)]));
    expect([states.get('p0'), states.get('p1'), states.get('p2')]).toEqual([4, 1, 8]);
    expect(r.drawnId(299)).toMatch(/^p[02]$/);
  });

  it('is never culled nor hit by the scene\'s rays', () => {
    const r = new PoiRenderer();
    r.upsert(point('a', -100), projector, 1);
    r.update(camera(), 1280, 720, 0);
    const ray = new THREE.Raycaster(new THREE.Vector3(0, 200, 300), new THREE.Vector3(0, -300, -300).normalize());
    expect(ray.intersectObject(r.group, true)).toEqual([]);
    for (const name of ['poi-marqueurs', 'poi-tiges']) expect(byName(r, name).frustumCulled).toBe(false);
    r.dispose();
  });
});
