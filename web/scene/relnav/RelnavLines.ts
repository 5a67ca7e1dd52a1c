import * as THREE from 'three';
import { Line2 } from 'three/examples/jsm/lines/Line2.js';
import { LineGeometry } from 'three/examples/jsm/lines/LineGeometry.js';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import type { RelnavTrend } from '../../fleet';
import type { DrawingSize, SceneLayer } from '../core/sceneLayer';

// The link lines between pairs of vehicles, one per pair key, kept and moved in place each
// frame: rewriting the segment's attribute keeps the GPU buffer, setPositions would make a new one.

export const RELNAV_LAYER = 'relativeNavigationLines';
export const ALERT_COLOUR = 0xffc53d;
export const UNKNOWN_COLOUR = 0x4f5760;
export const KNOWN_COLOUR = 0x8a97a6;
export const ALERT_WIDTH_PX = 2.5;
export const LINE_WIDTH_PX = 1.5;
export const LINE_OPACITY = 0.85;

/** One link line, both ends in scene coordinates. */
export interface RelnavLineEntry {
  key: string;
  from: THREE.Vector3;
  to: THREE.Vector3;
  trend: RelnavTrend;
  visible: boolean;
  alerte: boolean;
}

type Look = 'alert' | 'unknown' | 'known';

const lookOf = (e: Pick<RelnavLineEntry, 'alerte' | 'trend'>): Look => (e.alerte ? 'alert' : e.trend === 'unknown' ? 'unknown' : 'known');
const WIDTHS: Record<Look, number> = { alert: ALERT_WIDTH_PX, unknown: LINE_WIDTH_PX, known: LINE_WIDTH_PX };
const COLOURS: Record<Look, number> = { alert: ALERT_COLOUR, unknown: UNKNOWN_COLOUR, known: KNOWN_COLOUR };

export class RelnavLines implements SceneLayer {
  readonly id = RELNAV_LAYER;
  readonly group = new THREE.Group();
  readonly #lines = new Map<string, Line2>();
  readonly #materials: Record<Look, LineMaterial>;
  #ratio = 1;

  constructor() {
    this.group.name = 'relnav';
    const make = (look: Look) =>
      new LineMaterial({
        color: COLOURS[look],
        linewidth: WIDTHS[look],
        worldUnits: false,
        transparent: true,
        opacity: LINE_OPACITY,
        // Hidden behind a ridge as the vehicles are, yet never hiding what lies behind.
        depthTest: true,
        depthWrite: false,
        toneMapped: false,
      });
    this.#materials = { alert: make('alert'), unknown: make('unknown'), known: make('known') };
  }

  get object(): THREE.Object3D {
    return this.group;
  }

  resize(size: DrawingSize): void {
    this.setResolution(size.width, size.height, size.pixelRatio);
  }

  /** The drawing buffer in device pixels; widths are CSS pixels, drawn times the ratio. */
  setResolution(width: number, height: number, ratio = 1): void {
    this.#ratio = ratio > 0 ? ratio : 1;
    for (const look of ['alert', 'unknown', 'known'] as const) {
      const m = this.#materials[look];
      m.resolution.set(Math.max(1, width), Math.max(1, height));
      m.linewidth = WIDTHS[look] * this.#ratio;
    }
  }

  /** Draws the listed lines and removes, freeing them, those whose key is gone. */
  update(lines: readonly RelnavLineEntry[]): void {
    const seen = new Set<string>();
    for (const entry of lines) {
      seen.add(entry.key);
      let line = this.#lines.get(entry.key);
      if (!line) {
        line = this.#create();
        this.#lines.set(entry.key, line);
      }
      line.material = this.#materials[lookOf(entry)];
      line.visible = entry.visible;
      if (!entry.visible) continue;
      const start = line.geometry.attributes.instanceStart as THREE.InterleavedBufferAttribute;
      const data = start.data;
      const a = data.array as Float32Array;
      const { from, to } = entry;
      if (a[0] !== from.x || a[1] !== from.y || a[2] !== from.z || a[3] !== to.x || a[4] !== to.y || a[5] !== to.z) {
        a[0] = from.x;
        a[1] = from.y;
        a[2] = from.z;
        a[3] = to.x;
        a[4] = to.y;
        a[5] = to.z;
        data.needsUpdate = true;
      }
    }
    for (const [key, line] of this.#lines) if (!seen.has(key)) this.#remove(key, line);
  }

  keys(): string[] {
    return [...this.#lines.keys()];
  }

  /** A line as drawn, for the tests and the end-to-end checks. */
  drawn(key: string): { visible: boolean; colour: number; widthPx: number; opacity: number; from: number[]; to: number[] } | null {
    const line = this.#lines.get(key);
    if (!line) return null;
    const m = line.material;
    const a = (line.geometry.attributes.instanceStart as THREE.InterleavedBufferAttribute).data.array;
    return { visible: line.visible, colour: m.color.getHex(), widthPx: m.linewidth, opacity: m.opacity, from: [a[0], a[1], a[2]], to: [a[3], a[4], a[5]] };
  }

  dispose(): void {
    for (const [key, line] of this.#lines) this.#remove(key, line);
    for (const m of Object.values(this.#materials)) m.dispose();
    this.group.removeFromParent();
  }

  #create(): Line2 {
    const geometry = new LineGeometry();
    geometry.setPositions([0, 0, 0, 0, 0, 0]);
    const line = new Line2(geometry, this.#materials.unknown);
    // Its bounds would follow the first positions only.
    line.frustumCulled = false;
    // After the terrain, which may itself be drawn see-through.
    line.renderOrder = 2;
    this.group.add(line);
    return line;
  }

  #remove(key: string, line: Line2): void {
    this.#lines.delete(key);
    line.removeFromParent();
    line.geometry.dispose();
  }
}
