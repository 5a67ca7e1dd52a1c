// Where a measurement's label goes on screen: beside its longest visible
// stretch, off the line and its discs, inside the free part of the view.

import { BoxGrid } from './boxGrid';
import type { Rect } from './types';

export interface XYZ {
  x: number;
  y: number;
  z: number;
}

/** Projected points: x, y in canvas pixels, depth, and whether on screen. */
export interface ScreenBuffer {
  x: Float64Array;
  y: Float64Array;
  depth: Float64Array;
  onScreen: Uint8Array;
}

export interface LabelAnchor {
  x: number;
  y: number;
  depth: number;
  tangent: { x: number; y: number };
  normal: { x: number; y: number };
  /** Sum of every segment's visible length, in pixels. */
  visibleLength: number;
  /** Point indices the anchored segment spans (one index for a vertex anchor). */
  span: { from: number; to: number };
}

export const LABEL_MIN_OFFSET_PX = 14;
export const LABEL_MARGIN_PX = 4;
const COLLINEAR_TOLERANCE = 1e-6;

/** Indices of the points that carry a disc: corners and ends, not densified points on straight legs. */
export function measurementVertices(points: readonly XYZ[], closed: boolean): number[] {
  const n = points.length;
  if (n <= 2) return points.map((_, i) => i);
  const out: number[] = [];
  for (let i = 0; i < n; i++) {
    if (!closed && (i === 0 || i === n - 1)) {
      out.push(i);
      continue;
    }
    const prev = points[(i - 1 + n) % n];
    const next = points[(i + 1) % n];
    const p = points[i];
    const ax = p.x - prev.x;
    const az = p.z - prev.z;
    const bx = next.x - p.x;
    const bz = next.z - p.z;
    const la = Math.hypot(ax, az);
    const lb = Math.hypot(bx, bz);
    const straight =
      la > 0 && lb > 0 && ax * bx + az * bz > 0 && Math.abs(ax * bz - az * bx) <= COLLINEAR_TOLERANCE * la * lb;
    if (!straight) out.push(i);
  }
  return out;
}

// Parametric clipping (Liang-Barsky) writes here: it runs for every segment of
// every label each frame, so it allocates nothing.
const clipped = { t0: 0, t1: 1 };

function clipSide(p: number, q: number): boolean {
  if (p === 0) return q >= 0;
  const r = q / p;
  if (p < 0) {
    if (r > clipped.t1) return false;
    if (r > clipped.t0) clipped.t0 = r;
  } else {
    if (r < clipped.t0) return false;
    if (r < clipped.t1) clipped.t1 = r;
  }
  return true;
}

function clipInto(ax: number, ay: number, bx: number, by: number, rect: Rect): boolean {
  const dx = bx - ax;
  const dy = by - ay;
  clipped.t0 = 0;
  clipped.t1 = 1;
  return clipSide(-dx, ax - rect.x0) && clipSide(dx, rect.x1 - ax) && clipSide(-dy, ay - rect.y0) && clipSide(dy, rect.y1 - ay);
}

export function emptyAnchor(): LabelAnchor {
  return { x: 0, y: 0, depth: 0, tangent: { x: 1, y: 0 }, normal: { x: 0, y: -1 }, visibleLength: 0, span: { from: 0, to: 0 } };
}

/**
 * The label's anchor on the longest visible stretch, else on the first visible vertex, else none.
 * Written into out when given: the layout runs for every label each frame while the camera moves.
 */
export function labelAnchor(
  screen: ScreenBuffer,
  vertices: ArrayLike<number>,
  closed: boolean,
  free: Rect,
  out: LabelAnchor = emptyAnchor(),
): LabelAnchor | null {
  const nv = vertices.length;
  const segments = nv < 2 ? 0 : closed && nv >= 3 ? nv : nv - 1;
  // In locals: this runs for every segment of every label each frame.
  const { x: sx, y: sy, onScreen } = screen;
  const fx0 = free.x0;
  const fy0 = free.y0;
  const fx1 = free.x1;
  const fy1 = free.y1;
  let bestA = -1;
  let bestB = -1;
  let bestT0 = 0;
  let bestT1 = 0;
  let bestLength = -1;
  let total = 0;
  for (let k = 0; k < segments; k++) {
    const a = vertices[k];
    const b = vertices[k + 1 === nv ? 0 : k + 1];
    if (!onScreen[a] || !onScreen[b]) continue;
    const ax = sx[a];
    const ay = sy[a];
    const bx = sx[b];
    const by = sy[b];
    let t0 = 0;
    let t1 = 1;
    // Most segments lie wholly inside, where clipping would keep all of them.
    const inside = ax >= fx0 && ax <= fx1 && ay >= fy0 && ay <= fy1 && bx >= fx0 && bx <= fx1 && by >= fy0 && by <= fy1;
    if (!inside) {
      if (!clipInto(ax, ay, bx, by, free)) continue;
      t0 = clipped.t0;
      t1 = clipped.t1;
    }
    const dx = bx - ax;
    const dy = by - ay;
    // Math.hypot is several times slower, and screen pixels never overflow a square.
    const length = Math.sqrt(dx * dx + dy * dy) * (t1 - t0);
    total += length;
    if (length > bestLength) {
      bestA = a;
      bestB = b;
      bestT0 = t0;
      bestT1 = t1;
      bestLength = length;
    }
  }
  if (bestA >= 0 && bestLength >= 1) {
    const a = bestA;
    const b = bestB;
    const t = (bestT0 + bestT1) / 2;
    const dx = screen.x[b] - screen.x[a];
    const dy = screen.y[b] - screen.y[a];
    const len = Math.hypot(dx, dy);
    const tx = dx / len;
    const ty = dy / len;
    // Up the screen; a vertical segment's label goes to its right.
    const flip = -tx > 0 || (-tx === 0 && ty < 0);
    return setAnchor(
      out,
      screen.x[a] + dx * t,
      screen.y[a] + dy * t,
      screen.depth[a] + (screen.depth[b] - screen.depth[a]) * t,
      tx,
      ty,
      flip ? -ty : ty,
      flip ? tx : -tx,
      total,
      a,
      b,
    );
  }
  for (let k = 0; k < nv; k++) {
    const v = vertices[k];
    if (!screen.onScreen[v]) continue;
    const x = screen.x[v];
    const y = screen.y[v];
    if (x < free.x0 || x > free.x1 || y < free.y0 || y > free.y1) continue;
    return setAnchor(out, x, y, screen.depth[v], 1, 0, 0, -1, total, v, v);
  }
  return null;
}

function setAnchor(
  out: LabelAnchor,
  x: number,
  y: number,
  depth: number,
  tx: number,
  ty: number,
  nx: number,
  ny: number,
  visibleLength: number,
  from: number,
  to: number,
): LabelAnchor {
  out.x = x;
  out.y = y;
  out.depth = depth;
  out.tangent.x = tx;
  out.tangent.y = ty;
  out.normal.x = nx;
  out.normal.y = ny;
  out.visibleLength = visibleLength;
  out.span.from = from;
  out.span.to = to;
  return out;
}

/**
 * The label's centre: pushed along the normal until it clears every point of
 * the anchored span (discs counted with their radius) that lies across from it.
 */
export function labelOffset(
  anchor: LabelAnchor,
  width: number,
  height: number,
  screen: ScreenBuffer,
  vertexFlags: Uint8Array | readonly boolean[],
  discRadius: number,
  minimum = LABEL_MIN_OFFSET_PX,
  out = { x: 0, y: 0 },
): { x: number; y: number } {
  const tx = anchor.tangent.x;
  const ty = anchor.tangent.y;
  const nx = anchor.normal.x;
  const ny = anchor.normal.y;
  const a = (width / 2) * Math.abs(tx) + (height / 2) * Math.abs(ty);
  const b = (width / 2) * Math.abs(nx) + (height / 2) * Math.abs(ny);
  let clearance = 1;
  const count = screen.x.length;
  const { from, to } = anchor.span;
  // A closing segment wraps from the last point back to the first.
  const steps = to >= from ? to - from : to + count - from;
  for (let k = 0, i = from; k <= steps; k++, i = i + 1 === count ? 0 : i + 1) {
    if (!screen.onScreen[i]) continue;
    const r = vertexFlags[i] ? discRadius : 1;
    const dx = screen.x[i] - anchor.x;
    const dy = screen.y[i] - anchor.y;
    if (Math.abs(dx * tx + dy * ty) > a + r) continue;
    const reach = dx * nx + dy * ny + r;
    if (reach > clearance) clearance = reach;
  }
  const d = Math.max(minimum, clearance + b + 2);
  out.x = anchor.x + nx * d;
  out.y = anchor.y + ny * d;
  return out;
}

export interface LabelCandidate {
  id: string;
  selected: boolean;
  visibleLength: number;
  box: Rect;
}

const grid = new BoxGrid();

const near = (a: Rect, b: Rect, margin: number) =>
  a.x0 < b.x1 + margin && b.x0 < a.x1 + margin && a.y0 < b.y1 + margin && b.y0 < a.y1 + margin;

/** The order labels are offered in: selected first, then the longer visible line, then the smaller id. */
export function labelPriority(p: LabelCandidate, q: LabelCandidate): number {
  return Number(q.selected) - Number(p.selected) || q.visibleLength - p.visibleLength || (p.id < q.id ? -1 : p.id > q.id ? 1 : 0);
}

/** Labels that fit: selected first, then the longer visible line, then the smaller id. */
export function chooseLabels(
  candidates: readonly LabelCandidate[],
  free: Rect,
  exclusions: readonly Rect[],
  margin = LABEL_MARGIN_PX,
): string[] {
  const accepted: string[] = [];
  acceptLabels([...candidates].sort(labelPriority), free, exclusions, margin, (c) => accepted.push(c.id));
  return accepted;
}

/** Offers the candidates in the given order and calls accept for each that fits. */
export function acceptLabels<C extends LabelCandidate>(
  order: readonly C[],
  free: Rect,
  exclusions: readonly Rect[],
  margin: number,
  accept: (c: C) => void,
): void {
  grid.reset(free);
  const x0 = free.x0 + margin;
  const y0 = free.y0 + margin;
  const x1 = free.x1 - margin;
  const y1 = free.y1 - margin;
  for (const c of order) {
    const { box } = c;
    if (!(box.x0 >= x0 && box.y0 >= y0 && box.x1 <= x1 && box.y1 <= y1)) continue;
    let excluded = false;
    for (const z of exclusions) {
      if (near(box, z, margin)) {
        excluded = true;
        break;
      }
    }
    if (excluded || grid.near(box, margin)) continue;
    grid.add(box);
    accept(c);
  }
}
