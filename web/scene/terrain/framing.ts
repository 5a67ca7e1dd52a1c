// Where the camera goes to frame the terrain, a footprint or one thing.
import * as THREE from 'three';
import { MIN_FREE_SIZE_PX, type Occlusion } from '../viewOffset';

export const FIT_DIRECTION = Object.freeze(new THREE.Vector3(0.55, 0.727, 0.75).normalize());
export const FIT_MARGIN = 0.88;
const DOUBLINGS = 24;
const BISECTIONS = 30;
const MIN_DEPTH = 1e-6;
const UP = new THREE.Vector3(0, 1, 0);

export interface ViewFrame {
  fovDeg: number;
  aspect: number;
  width: number;
  height: number;
  occlusion: Occlusion;
}

export interface CameraPose {
  position: THREE.Vector3;
  target: THREE.Vector3;
  up: THREE.Vector3;
}

/** Shares of the view the panels leave free; the whole view when less than 200 px would be left. */
export function freeFractions(view: ViewFrame): { width: number; height: number } {
  const { width: w, height: h, occlusion: o } = view;
  const freeW = w - o.gauche - o.droite;
  const freeH = h - o.haut;
  return {
    width: w > 0 && freeW >= MIN_FREE_SIZE_PX ? freeW / w : 1,
    height: h > 0 && freeH >= MIN_FREE_SIZE_PX ? freeH / h : 1,
  };
}

/**
 * The pose from the south-east that keeps the box within 88 % of the free area,
 * given a camera whose view offset already centres that area. A is the framed centre.
 */
export function fitBox(box: THREE.Box3, view: ViewFrame): { position: THREE.Vector3; centre: THREE.Vector3 } | null {
  if (!Number.isFinite(view.aspect) || view.aspect <= 0 || box.isEmpty()) return null;
  const c = box.getCenter(new THREE.Vector3());
  const r = FIT_DIRECTION;
  const u = new THREE.Vector3().crossVectors(UP, r).normalize();
  const v = new THREE.Vector3().crossVectors(r, u);
  const corners: [number, number, number][] = [];
  const q = new THREE.Vector3();
  for (let i = 0; i < 8; i++) {
    q.set(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z).sub(c);
    corners.push([q.dot(u), q.dot(v), q.dot(r)]);
  }
  const wmax = Math.max(...corners.map((k) => k[2]));

  const { width: w, height: h, occlusion: o } = view;
  const fv = h - o.haut >= MIN_FREE_SIZE_PX ? 1 - (2 * o.haut) / h : 1;
  const freeW = w - o.gauche - o.droite >= MIN_FREE_SIZE_PX;
  const left = freeW ? -1 + (2 * o.gauche) / w : -1;
  const right = freeW ? 1 - (2 * o.droite) / w : 1;
  const hv = (FIT_MARGIN * (fv + 1)) / 2;
  const hu = (FIT_MARGIN * (right - left)) / 2;
  const ty = Math.tan(((view.fovDeg * Math.PI) / 180) / 2);
  const tx = ty * view.aspect;

  const interval = (E: number, axis: 0 | 1, half: number, t: number): [number, number] | null => {
    let lo = -Infinity;
    let hi = Infinity;
    for (const k of corners) {
      const depth = E - k[2];
      if (depth <= MIN_DEPTH) return null;
      lo = Math.max(lo, k[axis] - half * t * depth);
      hi = Math.min(hi, k[axis] + half * t * depth);
    }
    return lo <= hi ? [lo, hi] : null;
  };
  const feasible = (E: number) => interval(E, 0, hu, tx) !== null && interval(E, 1, hv, ty) !== null;

  const size = box.min.distanceTo(box.max) || 1;
  let E = wmax + size;
  for (let i = 0; i < DOUBLINGS && !feasible(E); i++) E *= 2;
  const centre = c.clone();
  if (feasible(E)) {
    let lo = wmax + 0.001 * size;
    let hi = E;
    for (let i = 0; i < BISECTIONS; i++) {
      const mid = (lo + hi) / 2;
      if (feasible(mid)) hi = mid;
      else lo = mid;
    }
    E = hi;
    const centred = (axis: 0 | 1, t: number, range: [number, number]) => {
      // Projected coordinates fall as the shift grows: find where their extremes balance.
      const balance = (s: number) => {
        let min = Infinity;
        let max = -Infinity;
        for (const k of corners) {
          const p = (k[axis] - s) / (t * (E - k[2]));
          min = Math.min(min, p);
          max = Math.max(max, p);
        }
        return min + max;
      };
      let [lo2, hi2] = range;
      for (let i = 0; i < BISECTIONS; i++) {
        const mid = (lo2 + hi2) / 2;
        if (balance(mid) > 0) lo2 = mid;
        else hi2 = mid;
      }
      return (lo2 + hi2) / 2;
    };
    const su = centred(0, tx, interval(E, 0, hu, tx)!);
    const sv = centred(1, ty, interval(E, 1, hv, ty)!);
    centre.addScaledVector(u, su).addScaledVector(v, sv);
  }
  return { position: centre.clone().addScaledVector(r, E), centre };
}

/**
 * The orbit target on the drawn seabed along the view from p towards a,
 * so the orbit turns about the ground rather than a point in the water.
 */
export function seabedPivot(
  p: THREE.Vector3,
  a: THREE.Vector3,
  probe: (x: number, z: number) => number | null,
  exaggerationAt: (x: number, z: number) => number,
): THREE.Vector3 {
  const y0 = probe(a.x, a.z) ?? a.y;
  const drawn = y0 * exaggerationAt(a.x, a.z);
  const dir = a.clone().sub(p).normalize();
  if (dir.y > -0.001) return a.clone();
  const k = (drawn - p.y) / dir.y;
  return k > 0 && Number.isFinite(k) ? p.clone().addScaledVector(dir, k) : a.clone();
}

export const TOP_DOWN_FACTOR = 1.08;
const TOP_DOWN_MIN = 5;
const TOP_DOWN_POLAR = 0.001;

/** Straight above a footprint (a hair to the south), north at the top of the screen. */
export function topDownPose(
  footprint: { minX: number; minZ: number; width: number; depth: number },
  y: number,
  view: ViewFrame,
): CameraPose {
  const t = Math.tan(((view.fovDeg * Math.PI) / 180) / 2);
  const free = freeFractions(view);
  const distance =
    TOP_DOWN_FACTOR *
    Math.max(footprint.width / 2 / (t * view.aspect * free.width), footprint.depth / 2 / (t * free.height), TOP_DOWN_MIN);
  const target = new THREE.Vector3(footprint.minX + footprint.width / 2, y, footprint.minZ + footprint.depth / 2);
  const position = target
    .clone()
    .add(new THREE.Vector3(0, distance * Math.cos(TOP_DOWN_POLAR), distance * Math.sin(TOP_DOWN_POLAR)));
  return { position, target, up: new THREE.Vector3(0, 0, -1) };
}

/** The footprint of measured points, widened by 35 % of its larger side (at least 20 m) on each side. */
export function measurementFootprint(points: readonly { x: number; z: number }[]): { minX: number; minZ: number; width: number; depth: number } | null {
  if (points.length === 0) return null;
  const xs = points.map((p) => p.x);
  const zs = points.map((p) => p.z);
  const minX = Math.min(...xs);
  const minZ = Math.min(...zs);
  const width = Math.max(...xs) - minX;
  const depth = Math.max(...zs) - minZ;
  const margin = 0.35 * Math.max(width, depth, 20);
  return { minX: minX - margin, minZ: minZ - margin, width: width + 2 * margin, depth: depth + 2 * margin };
}

/** The footprint of a {west, south, east, north} box of scene corners, each side at least 1e-6 m. */
export function cornersFootprint(corners: readonly { x: number; z: number }[]): { minX: number; minZ: number; width: number; depth: number } {
  const xs = corners.map((p) => p.x);
  const zs = corners.map((p) => p.z);
  const minX = Math.min(...xs);
  const minZ = Math.min(...zs);
  return { minX, minZ, width: Math.max(Math.max(...xs) - minX, 1e-6), depth: Math.max(Math.max(...zs) - minZ, 1e-6) };
}

export const POINT_FOCUS_OFFSET = Object.freeze(new THREE.Vector3(36, 30, 48));

/** Camera of a point of interest or a model: 36 m east, 30 m up, 48 m south. */
export function pointFocus(target: THREE.Vector3): CameraPose {
  return { position: target.clone().add(POINT_FOCUS_OFFSET), target: target.clone(), up: UP.clone() };
}

export function vehicleFocus(target: THREE.Vector3, drawnSize: number): CameraPose {
  const s = Math.max(12 * drawnSize, 20);
  return { position: target.clone().add(new THREE.Vector3(0.6 * s, 0.5 * s, 0.8 * s)), target: target.clone(), up: UP.clone() };
}

/** A cast seen whole from the side: its box centre and half height (at least 1 m). */
export function ctdCastFocus(box: THREE.Box3, fovDeg: number): CameraPose {
  const target = box.getCenter(new THREE.Vector3());
  const hh = Math.max((box.max.y - box.min.y) / 2, 1);
  const r = Math.max(hh / Math.sin(((fovDeg * Math.PI) / 180) / 2), 20);
  return { position: target.clone().add(new THREE.Vector3(0.85 * r, 0.25 * hh, 0.5 * r)), target, up: UP.clone() };
}

/** Several points framed from the current view direction. */
export function pointsFocus(box: THREE.Box3, currentDirection: THREE.Vector3, view: ViewFrame): CameraPose | null {
  if (box.isEmpty()) return null;
  const s = currentDirection.lengthSq() < 1e-9 ? FIT_DIRECTION.clone() : currentDirection.clone().normalize();
  const centre = box.getCenter(new THREE.Vector3());
  const a = new THREE.Vector3().crossVectors(UP, s).normalize();
  if (a.lengthSq() === 0) a.set(1, 0, 0);
  const o = new THREE.Vector3().crossVectors(s, a);
  const t = Math.tan(((view.fovDeg * Math.PI) / 180) / 2);
  const free = freeFractions(view);
  let distance = 60;
  const q = new THREE.Vector3();
  for (let i = 0; i < 8; i++) {
    q.set(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z).sub(centre);
    distance = Math.max(
      distance,
      q.dot(s) + Math.abs(q.dot(a)) / (t * view.aspect * 0.8 * free.width),
      q.dot(s) + Math.abs(q.dot(o)) / (t * 0.8 * free.height),
    );
  }
  return { position: centre.clone().addScaledVector(s, distance), target: centre, up: UP.clone() };
}
