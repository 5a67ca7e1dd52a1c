// Far crowds of pins collapse into count discs; the work is done on screen positions so it
// costs the same at any distance and stays cheap with thousands of points.

export const CLUSTER_MIN_VISIBLE = 300;
export const CLUSTER_CELL_PX = 44;
export const CLUSTER_MIN_MEMBERS = 3;
export const CLUSTER_MERGE_PX = 0.75 * CLUSTER_CELL_PX;

/** Head centres on screen of the visible markers, indexed alike; colour -1 when unknown. */
export interface ScreenPoints {
  count: number;
  x: ArrayLike<number>;
  y: ArrayLike<number>;
  colour: ArrayLike<number>;
  /** Non-zero for a selected, chosen or hovered marker. */
  highlighted: ArrayLike<number>;
}

export interface ScreenCluster {
  /** Indices into the screen points. */
  members: number[];
  /** The members' shared colour, or null when they differ. */
  colour: number | null;
  x: number;
  y: number;
}

interface Building {
  members: number[];
  colour: number | null;
  sumX: number;
  sumY: number;
  cell: number;
}

const MIXED = -2;

export function clusterScreenPoints(p: ScreenPoints, width: number, height: number, enabled = true): ScreenCluster[] {
  if (!enabled || p.count <= CLUSTER_MIN_VISIBLE || !(width > 0) || !(height > 0)) return [];
  const cols = Math.ceil(width / CLUSTER_CELL_PX);
  const rows = Math.ceil(height / CLUSTER_CELL_PX);
  const cellOf = new Int32Array(p.count).fill(-1);
  const counts = new Int32Array(cols * rows);
  const highlights: number[] = [];
  let onScreen = 0;
  for (let i = 0; i < p.count; i++) {
    const x = p.x[i];
    const y = p.y[i];
    if (!(x >= 0 && x <= width && y >= 0 && y <= height)) continue;
    onScreen++;
    if (p.highlighted[i]) {
      highlights.push(i);
      continue;
    }
    const cell = cellIndex(x, y, cols, rows);
    cellOf[i] = cell;
    counts[cell]++;
  }
  if (onScreen <= CLUSTER_MIN_VISIBLE) return [];

  // Counting sort of the members by cell, so each cell's members are one slice.
  const starts = new Int32Array(cols * rows + 1);
  for (let c = 0; c < cols * rows; c++) starts[c + 1] = starts[c] + counts[c];
  const fill = starts.slice(0, cols * rows);
  const sorted = new Int32Array(starts[cols * rows]);
  for (let i = 0; i < p.count; i++) if (cellOf[i] >= 0) sorted[fill[cellOf[i]]++] = i;

  const candidates: Building[] = [];
  for (let c = 0; c < cols * rows; c++) {
    if (counts[c] < CLUSTER_MIN_MEMBERS) continue;
    const members: number[] = [];
    let sumX = 0;
    let sumY = 0;
    let colour = p.colour[sorted[starts[c]]];
    for (let k = starts[c]; k < starts[c + 1]; k++) {
      const i = sorted[k];
      members.push(i);
      sumX += p.x[i];
      sumY += p.y[i];
      if (p.colour[i] !== colour) colour = MIXED;
    }
    candidates.push({ members, colour: colour < 0 ? null : colour, sumX, sumY, cell: c });
  }
  // Largest first; the sort is stable so equal sizes keep the cells' order.
  candidates.sort((a, b) => b.members.length - a.members.length);

  const accepted: Building[] = [];
  const acceptedIn: Building[][] = Array.from({ length: cols * rows }, () => []);
  for (const cand of candidates) {
    const cx = cand.sumX / cand.members.length;
    const cy = cand.sumY / cand.members.length;
    const into = nearestAccepted(acceptedIn, cx, cy, cols, rows);
    if (!into) {
      cand.cell = cellIndex(cx, cy, cols, rows);
      accepted.push(cand);
      acceptedIn[cand.cell].push(cand);
      continue;
    }
    for (const m of cand.members) into.members.push(m);
    into.sumX += cand.sumX;
    into.sumY += cand.sumY;
    if (into.colour !== cand.colour) into.colour = null;
    // The merged centroid may have moved to another cell; keep the search grid true.
    const cell = cellIndex(into.sumX / into.members.length, into.sumY / into.members.length, cols, rows);
    if (cell !== into.cell) {
      const list = acceptedIn[into.cell];
      list.splice(list.indexOf(into), 1);
      into.cell = cell;
      acceptedIn[cell].push(into);
    }
  }

  const out: ScreenCluster[] = [];
  for (const b of accepted) {
    const x = b.sumX / b.members.length;
    const y = b.sumY / b.members.length;
    if (highlights.some((h) => Math.hypot(p.x[h] - x, p.y[h] - y) <= CLUSTER_MERGE_PX)) continue;
    out.push({ members: b.members, colour: b.colour, x, y });
  }
  return out;
}

function cellIndex(x: number, y: number, cols: number, rows: number): number {
  const cx = Math.min(cols - 1, Math.max(0, Math.floor(x / CLUSTER_CELL_PX)));
  const cy = Math.min(rows - 1, Math.max(0, Math.floor(y / CLUSTER_CELL_PX)));
  return cy * cols + cx;
}

function nearestAccepted(grid: Building[][], x: number, y: number, cols: number, rows: number): Building | null {
  const home = cellIndex(x, y, cols, rows);
  const hx = home % cols;
  const hy = (home - hx) / cols;
  let best: Building | null = null;
  let bestDistance = CLUSTER_MERGE_PX;
  for (let dy = -1; dy <= 1; dy++) {
    for (let dx = -1; dx <= 1; dx++) {
      const gx = hx + dx;
      const gy = hy + dy;
      if (gx < 0 || gy < 0 || gx >= cols || gy >= rows) continue;
      for (const b of grid[gy * cols + gx]) {
        const d = Math.hypot(b.sumX / b.members.length - x, b.sumY / b.members.length - y);
        if (d <= bestDistance) {
          best = b;
          bestDistance = d;
        }
      }
    }
  }
  return best;
}
