// Where the depth ruler's labels can be read: a corner of the box and a side of
// the spine, chosen from the tick points as they fall on screen, clear of the
// overlay panels drawn over the view.

export const LABEL_GAP_PX = 11;
export const LABEL_SPACING_PX = 2;
export const STUB_PX = 7;
const KEY_LABELS = 2;

export interface ReadableZone {
  g: number;
  d: number;
  haut: number;
  bas: number;
}

/** A tick point on screen in CSS pixels; hidden at or behind the near plane. */
export interface ScreenPoint {
  x: number;
  y: number;
  hidden: boolean;
}

/** A box in canvas pixels a label keeps clear of, such as an overlay panel. */
export interface ScreenBox {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** Whether two boxes overlap or come within the label spacing of each other. */
function tooClose(a: ScreenBox, b: ScreenBox): boolean {
  return (
    a.x0 < b.x1 + LABEL_SPACING_PX && a.x1 > b.x0 - LABEL_SPACING_PX && a.y0 < b.y1 + LABEL_SPACING_PX && a.y1 > b.y0 - LABEL_SPACING_PX
  );
}

export interface LabelSize {
  w: number;
  h: number;
}

export type Side = -1 | 1;

export interface SidePlacement {
  side: Side;
  shown: boolean[];
  keyShown: number;
  score: number;
}

export interface CornerChoice extends SidePlacement {
  /** Index into the corners as given. */
  corner: number;
}

/** Labels in the order they claim room: the bottom, the surface, then the rest from the top down. */
export function labelPriority(tickCount: number): number[] {
  if (tickCount === 0) return [];
  if (tickCount === 1) return [0];
  const order = [tickCount - 1, 0];
  for (let i = 1; i < tickCount - 1; i++) order.push(i);
  return order;
}

/** Which labels fit on one side of the spine, taken in priority order, clear of the exclusions. */
export function placeSide(
  points: readonly ScreenPoint[],
  sizes: readonly LabelSize[],
  zone: ReadableZone,
  side: Side,
  exclusions: readonly ScreenBox[] = [],
): SidePlacement {
  const priority = labelPriority(points.length);
  const shown = points.map(() => false);
  const boxes: ScreenBox[] = [];
  let keyShown = 0;
  let count = 0;
  for (let rank = 0; rank < priority.length; rank++) {
    const i = priority[rank];
    const p = points[i];
    if (p.hidden) continue;
    const { w, h } = sizes[i];
    const x0 = side < 0 ? p.x - LABEL_GAP_PX - w : p.x + LABEL_GAP_PX;
    const box = { x0, y0: p.y - h / 2, x1: x0 + w, y1: p.y + h / 2 };
    if (box.x0 < zone.g || box.x1 > zone.d || box.y0 < zone.haut || box.y1 > zone.bas) continue;
    if (exclusions.some((b) => tooClose(box, b)) || boxes.some((b) => tooClose(box, b))) continue;
    boxes.push(box);
    shown[i] = true;
    count += 1;
    if (rank < KEY_LABELS) keyShown += 1;
  }
  return { side, shown, keyShown, score: 1000 * keyShown + count };
}

/** The left side when it shows every label, else the right when that scores higher. */
export function bestSide(
  points: readonly ScreenPoint[],
  sizes: readonly LabelSize[],
  zone: ReadableZone,
  exclusions: readonly ScreenBox[] = [],
): SidePlacement {
  const left = placeSide(points, sizes, zone, -1, exclusions);
  if (left.shown.every(Boolean)) return left;
  const right = placeSide(points, sizes, zone, 1, exclusions);
  return right.score > left.score ? right : left;
}

/**
 * Tries the corners in the order given and keeps the one showing the most key
 * labels (the first on a tie), stopping at the first that shows them all.
 */
export function chooseCorner(
  corners: readonly (readonly ScreenPoint[])[],
  sizes: readonly LabelSize[],
  zone: ReadableZone,
  exclusions: readonly ScreenBox[] = [],
): CornerChoice | null {
  const keys = Math.min(KEY_LABELS, sizes.length);
  let best: CornerChoice | null = null;
  for (let corner = 0; corner < corners.length; corner++) {
    const placement = bestSide(corners[corner], sizes, zone, exclusions);
    if (!best || placement.keyShown > best.keyShown) best = { corner, ...placement };
    if (placement.keyShown >= keys) break;
  }
  return best;
}

export interface CornerView {
  /** Distance along the camera's view direction. */
  depth: number;
  inFront: boolean;
  screenX: number;
}

/**
 * Corners nearest first along the view; within the nearest pair and within the
 * farthest pair the one further left on screen first when both are in front.
 */
export function orderCorners(views: readonly CornerView[]): number[] {
  const order = views.map((_, i) => i).sort((a, b) => views[a].depth - views[b].depth);
  for (const start of [0, 2]) {
    const a = order[start];
    const b = order[start + 1];
    if (b === undefined) continue;
    if (views[a].inFront && views[b].inFront && views[b].screenX < views[a].screenX) {
      order[start] = b;
      order[start + 1] = a;
    }
  }
  return order;
}
