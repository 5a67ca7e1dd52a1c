import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { createEnuProjector } from '../../geo';
import { MarkerHighlights } from './markerHighlights';
import { MarkerLayout } from './markerLayout';
import { MarkerRecords } from './markerRecords';
import type { PoiInput } from './poiInput';

const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
const W = 1280;
const H = 720;

// A site of n points on a 10 m grid, its name the index; seen from far above, they crowd the screen.
function site(n: number) {
  const records = new MarkerRecords();
  const highlights = new MarkerHighlights();
  for (let i = 0; i < n; i++) {
    const poi: PoiInput = {
      id: `p${i}`,
      latitude: 43 + (Math.floor(i / 40) * 10) / 111_000,
      longitude: 5 + ((i % 40) * 10) / 81_000,
      elevation: -100,
      terrainElevation: -100,
      color: '#ff0000',
      visible: true,
      name: `Point ${i}`,
      review: false,
      dismissed: false,
    };
    records.upsert(poi, projector, 1);
  }
  return { records, highlights, layout: new MarkerLayout(records, highlights) };
}

function cameraAbove(height: number, x = 200, z = -200) {
  const camera = new THREE.PerspectiveCamera(50, W / H, 1, 1e6);
  camera.position.set(x, height, z + 1);
  camera.lookAt(x, -100, z);
  camera.updateMatrixWorld();
  return camera;
}

describe('MarkerLayout', () => {
  it('collapses a far crowd into discs, keeps the selected point a pin, and draws all for a capture', () => {
    const { layout, highlights } = site(2000);
    highlights.setSelected('p0');
    layout.update(cameraAbove(3000), W, H, 0);
    expect(layout.grappes.length).toBeGreaterThan(0);
    const clustered = new Set(layout.grappes.flatMap((g) => g.ids));
    expect(clustered.has('p0')).toBe(false);
    expect(layout.drawnCount + clustered.size).toBe(2000);
    expect(layout.drawnId(layout.drawnCount - 1)).toBe('p0');
    expect(layout.grappes[0].couleur).toBe('#ff0000');
    expect(layout.centresGrappes).toHaveLength(layout.grappes.length);

    const version = layout.versionGrappes;
    layout.dessinerToutPourCapture(cameraAbove(3000));
    expect(layout.drawnCount).toBe(2000);
    expect(layout.grappes).toEqual([]);
    layout.update(cameraAbove(3000), W, H, 16);
    expect(layout.grappes.length).toBeGreaterThan(0);
    expect(layout.versionGrappes).toBeGreaterThan(version);
  });

  it('picks the pin under the pointer and frames names and bounds by id', () => {
    const { layout, records } = site(3);
    const camera = cameraAbove(300, 10, 0);
    layout.update(camera, W, H, 0);
    const at = new THREE.Vector3(records.x[1], records.y[1], records.z[1]).project(camera);
    const lift = 0.64 * ((0.07 * camera.projectionMatrix.elements[5] * H) / 2);
    const sx = (at.x * 0.5 + 0.5) * W;
    const sy = (0.5 - at.y * 0.5) * H - lift;
    expect(layout.pickScreen(sx + 2, sy, camera, W, H)).toBe('p1');
    expect(layout.pickScreen(sx + 400, sy + 300, camera, W, H)).toBeNull();
    expect(layout.namesOf(['p2', 'none', 'p0'])).toEqual(['Point 2', '', 'Point 0']);
    expect(layout.getBounds(['p0', 'p2'])?.max.x).toBeCloseTo(records.x[2], 6);
    expect(layout.getBounds(['none'])).toBeNull();
  });

  it('hides filtered and invisible markers, and shows them again', () => {
    const { layout, highlights } = site(5);
    const camera = cameraAbove(500);
    highlights.setFilter(new Set(['p1', 'p2']));
    layout.update(camera, W, H, 0);
    expect(layout.drawnCount).toBe(2);
    highlights.setFilter(null);
    highlights.setLayerVisible(false);
    layout.update(camera, W, H, 16);
    expect(layout.drawnCount).toBe(0);
    highlights.setLayerVisible(true);
    layout.update(camera, W, H, 32);
    expect(layout.drawnCount).toBe(5);
  });
});
