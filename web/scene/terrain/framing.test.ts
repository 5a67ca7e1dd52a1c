import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { viewOffset } from '../viewOffset';
import { ctdCastFocus, fitBox, measurementFootprint, pointFocus, seabedPivot, topDownPose, vehicleFocus } from './framing';

const W = 1000;
const H = 600;
const panel = { gauche: 420, droite: 0, haut: 0 };
const view = { fovDeg: 50, aspect: W / H, width: W, height: H, occlusion: panel };

function cameraAt(position: THREE.Vector3, target: THREE.Vector3, up = new THREE.Vector3(0, 1, 0), occlusion = panel) {
  const camera = new THREE.PerspectiveCamera(50, W / H, 0.5, 1e7);
  const off = viewOffset(W, H, occlusion, false);
  camera.setViewOffset(W, H, off.x, off.y, W, H);
  camera.position.copy(position);
  camera.up.copy(up);
  camera.lookAt(target);
  camera.updateMatrixWorld();
  camera.updateProjectionMatrix();
  return camera;
}

/** The box corners in CSS pixels. */
function cornerPixels(box: THREE.Box3, camera: THREE.PerspectiveCamera) {
  const out: { x: number; y: number }[] = [];
  for (let i = 0; i < 8; i++) {
    const p = new THREE.Vector3(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z).project(camera);
    out.push({ x: ((p.x + 1) / 2) * W, y: ((1 - p.y) / 2) * H });
  }
  return out;
}

describe('fitBox', () => {
  it.each([
    ['a wide terrain', new THREE.Box3(new THREE.Vector3(-5000, -800, -300), new THREE.Vector3(5000, -200, 300))],
    ['a deep bowl', new THREE.Box3(new THREE.Vector3(-1280, -1200, -1280), new THREE.Vector3(1280, -100, 1280))],
  ])('keeps %s within 88 %% of the 580 px beside a 420 px panel', (_name, box) => {
    const fit = fitBox(box, view)!;
    const px = cornerPixels(box, cameraAt(fit.position, fit.centre));
    const xs = px.map((p) => p.x);
    const ys = px.map((p) => p.y);
    const inset = (0.12 * 580) / 2;
    expect(Math.min(...xs)).toBeGreaterThanOrEqual(420 + inset - 0.5);
    expect(Math.max(...xs)).toBeLessThanOrEqual(W - inset + 0.5);
    expect(Math.min(...ys)).toBeGreaterThanOrEqual((0.12 * H) / 2 - 0.5);
    expect(Math.max(...ys)).toBeLessThanOrEqual(H - (0.12 * H) / 2 + 0.5);
    // Tight on one axis and centred on both within the free area.
    const spanX = (Math.max(...xs) - Math.min(...xs)) / (0.88 * 580);
    const spanY = (Math.max(...ys) - Math.min(...ys)) / (0.88 * H);
    expect(Math.max(spanX, spanY)).toBeCloseTo(1, 2);
    expect((Math.min(...xs) + Math.max(...xs)) / 2).toBeCloseTo(420 + 290, 0);
    expect((Math.min(...ys) + Math.max(...ys)) / 2).toBeCloseTo(H / 2, 0);
  });

  it.each([
    ['nothing to frame', new THREE.Box3(), W / H],
    ['no aspect', new THREE.Box3(new THREE.Vector3(-1, -1, -1), new THREE.Vector3(1, 1, 1)), Number.NaN],
    ['a zero aspect', new THREE.Box3(new THREE.Vector3(-1, -1, -1), new THREE.Vector3(1, 1, 1)), 0],
  ])('leaves the camera alone with %s', (_name, box, aspect) => {
    expect(fitBox(box, { ...view, aspect })).toBeNull();
  });
});

describe('focus', () => {
  const t = new THREE.Vector3(10, -200, 30);
  it.each([
    ['a point', pointFocus(t), [46, -170, 78]],
    ['a small vehicle', vehicleFocus(t, 1), [22, -190, 46]],
    ['a large vehicle', vehicleFocus(t, 5), [46, -170, 78]],
  ])('puts the camera for %s where the crew expects', (_name, pose, position) => {
    expect(pose.position.toArray()).toEqual(position.map((v) => expect.closeTo(v, 9)));
    expect(pose.target.toArray()).toEqual(t.toArray());
  });

  it('frames a cast whole from the side', () => {
    const box = new THREE.Box3(new THREE.Vector3(0, -300, 0), new THREE.Vector3(0, -100, 0));
    const pose = ctdCastFocus(box, 50);
    const r = 100 / Math.sin((25 * Math.PI) / 180);
    expect(pose.position.toArray()).toEqual([0.85 * r, -200 + 25, 0.5 * r].map((v) => expect.closeTo(v, 6)));
    // A cast of a metre still stands 20 m away.
    const thin = ctdCastFocus(new THREE.Box3(new THREE.Vector3(), new THREE.Vector3(0, 0.5, 0)), 50);
    expect(thin.position.x - thin.target.x).toBeCloseTo(0.85 * 20, 9);
  });

  it('frames one measured point as a 14 m square from straight above, north up', () => {
    const footprint = measurementFootprint([{ x: 100, z: -40 }])!;
    expect(footprint).toEqual({ minX: 93, minZ: -47, width: 14, depth: 14 });
    const pose = topDownPose(footprint, -150, { ...view, occlusion: { gauche: 0, droite: 0, haut: 0 } });
    expect(pose.target.toArray()).toEqual([100, -150, -40]);
    expect(pose.up.toArray()).toEqual([0, 0, -1]);
    const d = pose.position.clone().sub(pose.target);
    expect(Math.atan2(Math.hypot(d.x, d.z), d.y)).toBeCloseTo(0.001, 6);
    expect(d.z).toBeGreaterThan(0);
    // 14 m fills 1 / 1.08 of the view height.
    expect(d.length()).toBeCloseTo((1.08 * 7) / Math.tan((25 * Math.PI) / 180), 6);
    const camera = cameraAt(pose.position, pose.target, pose.up, { gauche: 0, droite: 0, haut: 0 });
    const north = new THREE.Vector3(100, -150, -47).project(camera);
    const south = new THREE.Vector3(100, -150, -33).project(camera);
    expect(north.y).toBeGreaterThan(south.y);
  });

  it('pivots onto the drawn seabed, or stays when the view is not looking down', () => {
    const a = new THREE.Vector3(0, -100, 0);
    const probe = () => -300;
    const down = seabedPivot(new THREE.Vector3(0, 500, 400), a, probe, () => 2);
    expect(down.y).toBeCloseTo(-600, 6);
    expect(seabedPivot(new THREE.Vector3(0, -100, 400), a, probe, () => 1)).toEqual(a);
    expect(seabedPivot(new THREE.Vector3(0, 500, 400), a, () => null, () => 1).y).toBeCloseTo(-100, 6);
  });
});
