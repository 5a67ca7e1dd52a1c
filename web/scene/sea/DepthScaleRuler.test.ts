import * as THREE from 'three';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setTheme } from '../../shell';
import { DepthScaleRuler } from './DepthScaleRuler';

const box = { minX: -500, maxX: 500, minZ: -500, maxZ: 500, seaLevel: 0, bottomElevation: -400 };
const zone = { g: 0, d: 1000, haut: 0, bas: 600 };

function cameraAt(azimuthDeg: number, distance = 2500, height = 900): THREE.PerspectiveCamera {
  const camera = new THREE.PerspectiveCamera(50, 1000 / 600, 0.5, 200_000);
  const a = THREE.MathUtils.degToRad(azimuthDeg);
  camera.position.set(Math.sin(a) * distance, height, Math.cos(a) * distance);
  camera.lookAt(0, -200, 0);
  camera.updateMatrixWorld();
  return camera;
}

// jsdom has no 2D canvas; labels then keep their measured size only.
vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);

const rulers: DepthScaleRuler[] = [];
const make = () => {
  const r = new DepthScaleRuler(box, 1);
  rulers.push(r);
  return r;
};
afterEach(() => {
  for (const r of rulers.splice(0)) r.dispose();
});

describe('DepthScaleRuler', () => {
  it('stands at the south-west corner until a pass chooses, pushed out along the diagonal', () => {
    const ruler = make();
    expect(ruler.ticks.map((t) => t.depth)).toEqual([0, 50, 100, 150, 200, 250, 300, 350, 400]);
    const p = ruler.spine.geometry.getAttribute('position');
    // 1000 m box: pushed 15 m along the diagonal.
    expect(p.getX(0)).toBeCloseTo(-500 - 15 / Math.SQRT2, 3);
    expect(p.getZ(0)).toBeCloseTo(500 + 15 / Math.SQRT2, 3);
    expect([p.getY(0), p.getY(1)]).toEqual([0, -400]);
  });

  it('moves to another corner as the camera orbits, labels shown inside the zone', () => {
    const ruler = make();
    const corners = new Set<number>();
    for (const azimuth of [0, 90, 180, 270]) {
      ruler.majLisibilite(cameraAt(azimuth), 1000, 600, zone);
      corners.add(ruler.corner);
      const shown = ruler.ticks.filter((t) => t.sprite.visible).map((t) => t.depth);
      expect(shown).toContain(0);
      expect(shown).toContain(400);
    }
    expect(corners.size).toBeGreaterThan(1);
  });

  it('does nothing while the view is unchanged, and re-runs once marked dirty', () => {
    const ruler = make();
    const camera = cameraAt(30);
    ruler.majLisibilite(camera, 1000, 600, zone);
    ruler.ticks[0].sprite.visible = false;
    ruler.majLisibilite(camera, 1000, 600, zone);
    expect(ruler.ticks[0].sprite.visible).toBe(false);
    ruler.majLisibilite(camera, 1000, 600, { ...zone, g: 10 });
    expect(ruler.ticks[0].sprite.visible).toBe(true);
  });

  it('keeps its labels off the panels, and runs again only when their list changes', () => {
    const ruler = make();
    const camera = cameraAt(30);
    ruler.majLisibilite(camera, 1000, 600, zone);
    const clear = ruler.ticks.map((t) => t.sprite.visible);
    // A panel over the whole view leaves no room for any label.
    const cover = [{ x0: 0, y0: 0, x1: 1000, y1: 600 }];
    ruler.majLisibilite(camera, 1000, 600, zone, cover);
    expect(ruler.ticks.some((t) => t.sprite.visible)).toBe(false);
    // The same list object means nothing moved: the pass is skipped.
    ruler.ticks[0].sprite.visible = true;
    ruler.majLisibilite(camera, 1000, 600, zone, cover);
    expect(ruler.ticks[0].sprite.visible).toBe(true);
    ruler.majLisibilite(camera, 1000, 600, zone, []);
    expect(ruler.ticks.map((t) => t.sprite.visible)).toEqual(clear);
  });

  it('rebuilds ticks and resets the corner on new bounds; stretches with the exaggeration', () => {
    const ruler = make();
    ruler.majLisibilite(cameraAt(200), 1000, 600, zone);
    ruler.setBounds({ ...box, bottomElevation: -1234 });
    expect(ruler.corner).toBe(3);
    expect(ruler.ticks.map((t) => t.depth).at(-1)).toBe(1234);
    expect(ruler.group.children.filter((c) => c instanceof THREE.Sprite)).toHaveLength(ruler.ticks.length);
    ruler.setVerticalExaggeration(2);
    expect(ruler.spine.geometry.getAttribute('position').getY(1)).toBe(-2468);
    // The same box again keeps the labels and the chosen corner.
    const labels = ruler.ticks.map((t) => t.label.texture);
    ruler.corner = 1;
    ruler.setBounds({ ...box, bottomElevation: -1234 });
    expect(ruler.ticks.map((t) => t.label.texture)).toEqual(labels);
    expect(ruler.corner).toBe(1);
  });

  it('bakes its labels again on a theme change', () => {
    const ruler = make();
    const before = ruler.ticks.map((t) => t.label.texture);
    setTheme('light');
    setTheme('dark');
    const after = ruler.ticks.map((t) => t.label.texture);
    expect(after.every((t, i) => t !== before[i] && t === ruler.ticks[i].sprite.material.map)).toBe(true);
  });
});
