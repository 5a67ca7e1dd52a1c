import type { DrapedTexture } from '../../terrain';
import type { SceneLayer } from '../core/sceneLayer';
import { PassGrid, applyFootprint, coverageCellSizeM, yieldToPage, type CoverageFootprint } from '../../dives/coverage';
import { CoverageRaster, MAX_SIDE, type CellWindow } from './CoverageRaster';

// What each vehicle's camera has seen, painted per channel (one per vehicle, the fifth
// and later sharing the last) into one texture the terrain materials mix over the seabed.

export const CHANNELS = 4;
const SLICE_MS = 8;
// Cells painted between looks at the clock.
const CELLS_PER_CHECK = 512;

/** What the coverage-draping layer reads each frame. */
export interface CoverageTick {
  drape: DrapedTexture | null;
  colorVersion: number;
  /** Colour of each channel: its vehicle's, white when shared, null when empty (the material's own). */
  channelColors: readonly (string | null)[];
}

/** Opacity of a cell seen in n passes: brighter each pass, never hiding the seabed. */
export function passAlpha(n: number): number {
  return n <= 0 ? 0 : Math.min(0.85, 0.2 + 0.15 * (n - 1));
}

const ALPHA_BYTES = Array.from({ length: 8 }, (_, n) => Math.round(passAlpha(n) * 255));
const alphaByte = (n: number): number => ALPHA_BYTES[Math.min(n, 7)];

interface HistoryLoad {
  cancelled: boolean;
  queued: CoverageFootprint[];
}

interface VehicleCoverage {
  readonly id: string;
  readonly grid: PassGrid;
  visible: boolean;
  last: CoverageFootprint | null;
  channel: number;
  load: HistoryLoad | null;
}

export class CoverageTextures implements SceneLayer {
  readonly id = 'coverageTextures';
  readonly #vehicles = new Map<string, VehicleCoverage>();
  readonly #colors = new Map<string, string>();
  readonly #raster = new CoverageRaster(coverageCellSizeM);
  #colorVersion = 0;
  #tick: CoverageTick = { drape: null, colorVersion: 0, channelColors: [null, null, null, null] };

  /** Hands this frame's changes to the texture and answers the draping data. */
  update(): CoverageTick {
    this.#raster.flush();
    const drape = this.#raster.drape();
    if (drape !== this.#tick.drape || this.#colorVersion !== this.#tick.colorVersion) {
      this.#tick = { drape, colorVersion: this.#colorVersion, channelColors: this.channelColors() };
    }
    return this.#tick;
  }

  get colorVersion(): number {
    return this.#colorVersion;
  }

  /** The raster's bytes and window, as the texture holds them. */
  get raster(): CoverageRaster {
    return this.#raster;
  }

  channelOf(vehicleId: string): number | null {
    return this.#vehicles.get(vehicleId)?.channel ?? null;
  }

  channelColors(): (string | null)[] {
    const colours: (string | null)[] = [null, null, null, null];
    const count = [0, 0, 0, 0];
    for (const v of this.#vehicles.values()) {
      count[v.channel]++;
      colours[v.channel] = count[v.channel] > 1 ? '#ffffff' : (this.#colors.get(v.id) ?? null);
    }
    return colours;
  }

  addSample(vehicleId: string, footprint: CoverageFootprint): void {
    this.#addSample(this.#vehicle(vehicleId), footprint);
  }

  #addSample(v: VehicleCoverage, footprint: CoverageFootprint): void {
    if (v.load) {
      v.load.queued.push(footprint);
      return;
    }
    const cells = applyFootprint(v.grid, footprint, v.last);
    v.last = footprint;
    if (!v.visible) return;
    // Alone on its channel, a cell's byte is its own count: no need to ask the other grids.
    const alone = this.#sharing(v.channel) === 1;
    for (const cell of cells) this.#paint(cell.cx, cell.cz, v.channel, true, alone ? cell.passCount : -1);
  }

  loadHistory(vehicleId: string, footprints: readonly CoverageFootprint[]): void {
    const v = this.#startLoad(vehicleId);
    for (const f of footprints) this.#applyStored(v, f);
    if (v.visible) {
      this.#placeOver(v);
      v.grid.forEachCell(this.#painter(v));
    }
    this.#finishLoad(v);
  }

  /** As loadHistory, a few milliseconds at a time so the view keeps drawing; resolves once painted. */
  async loadHistoryInSlices(vehicleId: string, footprints: readonly CoverageFootprint[]): Promise<void> {
    const v = this.#startLoad(vehicleId);
    const load = v.load!;
    let i = 0;
    while (i < footprints.length) {
      const end = performance.now() + SLICE_MS;
      do this.#applyStored(v, footprints[i++]);
      while (i < footprints.length && performance.now() < end);
      await yieldToPage();
      if (load.cancelled) return;
    }
    if (v.visible) {
      this.#placeOver(v);
      let next = 0;
      while (next < v.grid.touchedCount) {
        const end = performance.now() + SLICE_MS;
        // Asked again each slice: another vehicle may have joined the channel, or this one been hidden.
        const paint = this.#painter(v);
        do {
          v.grid.forEachCell(paint, next, next + CELLS_PER_CHECK);
          next += CELLS_PER_CHECK;
        } while (next < v.grid.touchedCount && performance.now() < end);
        if (next >= v.grid.touchedCount) break;
        await yieldToPage();
        if (load.cancelled) return;
      }
    }
    this.#finishLoad(v);
  }

  setVisible(vehicleId: string, visible: boolean): void {
    const v = this.#vehicle(vehicleId);
    if (v.visible === visible) return;
    v.visible = visible;
    // A vehicle loaded while hidden may be the first thing to paint.
    if (visible && !this.#raster.window) this.#placeOver(v);
    v.grid.forEachCell(this.#painter(v));
  }

  setColor(vehicleId: string, colour: string): void {
    this.#vehicle(vehicleId);
    if (this.#colors.get(vehicleId) === colour) return;
    this.#colors.set(vehicleId, colour);
    this.#colorVersion++;
  }

  clear(vehicleId: string): void {
    const v = this.#vehicles.get(vehicleId);
    if (!v) return;
    if (v.load) v.load.cancelled = true;
    v.load = null;
    this.#clearGrid(v);
  }

  /** Clears the vehicle and frees its channel. */
  remove(vehicleId: string): void {
    const v = this.#vehicles.get(vehicleId);
    if (!v) return;
    this.clear(vehicleId);
    this.#vehicles.delete(vehicleId);
    this.#colors.delete(vehicleId);
    this.#colorVersion++;
  }

  dispose(): void {
    for (const v of this.#vehicles.values()) if (v.load) v.load.cancelled = true;
    this.#vehicles.clear();
    this.#colors.clear();
    this.#raster.dispose();
    this.#tick = { drape: null, colorVersion: this.#colorVersion, channelColors: [null, null, null, null] };
  }

  // Repaints cells of the vehicle; alone on its channel, a cell's byte is its own count (none when hidden).
  #painter(v: VehicleCoverage): (cx: number, cz: number, passCount: number) => void {
    const channel = v.channel;
    if (this.#sharing(channel) !== 1) return (cx, cz) => this.#paint(cx, cz, channel, false);
    return (cx, cz, n) => this.#paint(cx, cz, channel, false, v.visible ? n : 0);
  }

  #sharing(channel: number): number {
    let n = 0;
    for (const v of this.#vehicles.values()) if (v.channel === channel) n++;
    return n;
  }

  #vehicle(id: string): VehicleCoverage {
    let v = this.#vehicles.get(id);
    if (!v) {
      v = { id, grid: new PassGrid(coverageCellSizeM), visible: true, last: null, channel: this.#freeChannel(), load: null };
      this.#vehicles.set(id, v);
      this.#colorVersion++;
    }
    return v;
  }

  // The lowest channel no vehicle holds; the last one is shared once all are taken.
  #freeChannel(): number {
    const taken = new Set<number>();
    for (const v of this.#vehicles.values()) taken.add(v.channel);
    for (let c = 0; c < CHANNELS; c++) if (!taken.has(c)) return c;
    return CHANNELS - 1;
  }

  #startLoad(vehicleId: string): VehicleCoverage {
    const v = this.#vehicle(vehicleId);
    // A load replacing another keeps the live samples that arrived meanwhile.
    const queued = v.load?.queued ?? [];
    if (v.load) v.load.cancelled = true;
    this.#clearGrid(v);
    v.load = { cancelled: false, queued };
    return v;
  }

  #applyStored(v: VehicleCoverage, footprint: CoverageFootprint): void {
    applyFootprint(v.grid, footprint, v.last, false);
    v.last = footprint;
  }

  #finishLoad(v: VehicleCoverage): void {
    const queued = v.load?.queued ?? [];
    v.load = null;
    for (const f of queued) this.#addSample(v, f);
  }

  #clearGrid(v: VehicleCoverage): void {
    const cells: number[] = [];
    v.grid.forEachCell((cx, cz) => void cells.push(cx, cz));
    v.grid.clear();
    v.last = null;
    for (let i = 0; i < cells.length; i += 2) this.#paint(cells[i], cells[i + 1], v.channel, false);
  }

  // Places the raster once for a whole vehicle: over all its cells when they fit, else around its newest footprint.
  #placeOver(v: VehicleCoverage): void {
    const b = v.grid.bounds();
    if (!b) return;
    let target: CellWindow;
    if (b.maxCx - b.minCx < MAX_SIDE && b.maxCz - b.minCz < MAX_SIDE) {
      target = { minCx: b.minCx, minCz: b.minCz, width: b.maxCx - b.minCx + 1, height: b.maxCz - b.minCz + 1 };
    } else {
      const c = v.last!.corners[0];
      const cx = Math.floor(c[0] / coverageCellSizeM) - MAX_SIDE / 2;
      const cz = Math.floor(c[2] / coverageCellSizeM) - MAX_SIDE / 2;
      target = { minCx: cx, minCz: cz, width: MAX_SIDE, height: MAX_SIDE };
    }
    const w = this.#raster.window;
    if (w && covers(w, target)) return;
    const next = w ? union(w, target) : target;
    this.#reshape(next.width > MAX_SIDE || next.height > MAX_SIDE ? target : next, v);
  }

  // The vehicle placed for is recomputed whole by its caller.
  #reshape(next: CellWindow, placedFor: VehicleCoverage): void {
    const before = this.#raster.window ? { ...this.#raster.window } : null;
    this.#raster.reshape(next);
    this.#repaintExposed(before, placedFor);
  }

  // Cells the raster now holds and did not before come back from the grids.
  #repaintExposed(before: CellWindow | null, skip: VehicleCoverage | null = null): void {
    const inBefore = (cx: number, cz: number) =>
      before !== null && cx >= before.minCx && cx < before.minCx + before.width && cz >= before.minCz && cz < before.minCz + before.height;
    for (const v of this.#vehicles.values()) {
      if (!v.visible || v === skip) continue;
      const paint = this.#painter(v);
      v.grid.forEachCell((cx, cz, n) => {
        if (!inBefore(cx, cz) && this.#raster.contains(cx, cz)) paint(cx, cz, n);
      });
    }
  }

  // Writes a cell of a channel from every visible vehicle on it (or the count given); a live write brings the raster to it.
  #paint(cx: number, cz: number, channel: number, live: boolean, known = -1): void {
    let best = known;
    if (best < 0) {
      best = 0;
      for (const v of this.#vehicles.values()) {
        if (v.channel !== channel || !v.visible) continue;
        const n = v.grid.getPassCount(cx, cz);
        if (n > best) best = n;
      }
    }
    if (!this.#raster.contains(cx, cz)) {
      if (!live || best === 0) return;
      const before = this.#raster.include(cx, cz);
      if (before !== undefined) this.#repaintExposed(before);
    }
    this.#raster.write(cx, cz, channel, alphaByte(best));
  }
}

function covers(w: Readonly<CellWindow>, t: CellWindow): boolean {
  return t.minCx >= w.minCx && t.minCz >= w.minCz && t.minCx + t.width <= w.minCx + w.width && t.minCz + t.height <= w.minCz + w.height;
}

function union(w: Readonly<CellWindow>, t: CellWindow): CellWindow {
  const minCx = Math.min(w.minCx, t.minCx);
  const minCz = Math.min(w.minCz, t.minCz);
  return {
    minCx,
    minCz,
    width: Math.max(w.minCx + w.width, t.minCx + t.width) - minCx,
    height: Math.max(w.minCz + w.height, t.minCz + t.height) - minCz,
  };
}
