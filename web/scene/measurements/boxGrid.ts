import type { Rect } from './types';

// Accepted label boxes binned into screen cells, so testing a new box reads
// only the few boxes near it instead of every box accepted so far.

const CELL_PX = 64;

export class BoxGrid {
  // Each cell is a linked list in flat arrays: a reset, every frame while the
  // camera moves, clears one head per cell and frees nothing.
  #head = new Int32Array(0);
  #next = new Int32Array(64);
  #box = new Int32Array(64);
  #links = 0;
  readonly #boxes: Rect[] = [];
  #columns = 0;
  #rows = 0;
  #x0 = 0;
  #y0 = 0;

  /** Empties the grid over this area; boxes outside it are clamped to its edge cells. */
  reset(area: Rect): void {
    this.#x0 = area.x0;
    this.#y0 = area.y0;
    this.#columns = Math.max(1, Math.ceil((area.x1 - area.x0) / CELL_PX));
    this.#rows = Math.max(1, Math.ceil((area.y1 - area.y0) / CELL_PX));
    const n = this.#columns * this.#rows;
    if (this.#head.length < n) this.#head = new Int32Array(n);
    this.#head.fill(-1, 0, n);
    this.#links = 0;
    this.#boxes.length = 0;
  }

  add(box: Rect): void {
    const index = this.#boxes.length;
    this.#boxes.push(box);
    const c0 = this.#column(box.x0);
    const c1 = this.#column(box.x1);
    for (let r = this.#row(box.y0), r1 = this.#row(box.y1); r <= r1; r++) {
      for (let c = c0; c <= c1; c++) this.#link(r * this.#columns + c, index);
    }
  }

  /** Whether any added box comes within margin of this one. */
  near(box: Rect, margin: number): boolean {
    const c0 = this.#column(box.x0 - margin);
    const c1 = this.#column(box.x1 + margin);
    const head = this.#head;
    const next = this.#next;
    const boxes = this.#boxes;
    for (let r = this.#row(box.y0 - margin), r1 = this.#row(box.y1 + margin); r <= r1; r++) {
      for (let c = c0; c <= c1; c++) {
        for (let l = head[r * this.#columns + c]; l >= 0; l = next[l]) {
          const o = boxes[this.#box[l]];
          if (box.x0 < o.x1 + margin && o.x0 < box.x1 + margin && box.y0 < o.y1 + margin && o.y0 < box.y1 + margin) return true;
        }
      }
    }
    return false;
  }

  #link(cell: number, index: number): void {
    if (this.#links === this.#next.length) {
      const next = new Int32Array(this.#links * 2);
      next.set(this.#next);
      this.#next = next;
      const box = new Int32Array(this.#links * 2);
      box.set(this.#box);
      this.#box = box;
    }
    const l = this.#links++;
    this.#box[l] = index;
    this.#next[l] = this.#head[cell];
    this.#head[cell] = l;
  }

  #column(x: number): number {
    return Math.min(this.#columns - 1, Math.max(0, Math.floor((x - this.#x0) / CELL_PX)));
  }

  #row(y: number): number {
    return Math.min(this.#rows - 1, Math.max(0, Math.floor((y - this.#y0) / CELL_PX)));
  }
}
