import * as THREE from 'three';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/examples/jsm/lines/LineSegmentsGeometry.js';
import type { DrawingSize, Ink, SceneLayer } from '../core/sceneLayer';
import { hasDropLine, type DropLineCandidate } from './dropLineRule';
import { discMask } from './footMask';

// Dashed lines from submerged vehicles down to the no-terrain grid, with a dot
// where they meet it. Made on first use per vehicle, then hidden and reused.

export const DROP_DASH_PX = 3;
export const DROP_GAP_PX = 3;
export const DROP_LINE_OPACITY = 0.35;
export const FOOT_SIZE_PX = 4;
export const FOOT_OPACITY = 0.45;

interface Drop {
  line: LineSegments2;
  material: LineMaterial;
  foot: THREE.Points;
}

export class DropLines implements SceneLayer {
  readonly id = 'chutes';
  readonly group = new THREE.Group();
  readonly #drops = new Map<string, Drop>();
  readonly #footMaterial: THREE.PointsMaterial;
  readonly #footMask: THREE.DataTexture;
  #ink = new THREE.Color(0xffffff);
  #resolution = new THREE.Vector2(1, 1);
  #ratio = 1;

  constructor() {
    this.group.name = 'chutes';
    this.#footMask = discMask();
    this.#footMaterial = new THREE.PointsMaterial({
      size: FOOT_SIZE_PX,
      sizeAttenuation: false,
      transparent: true,
      opacity: FOOT_OPACITY,
      map: this.#footMask,
      depthWrite: false,
      toneMapped: false,
    });
  }

  /** The rule the vehicle pass asks before it gives a vehicle a line. */
  hasDropLine(vehicle: DropLineCandidate): boolean {
    return hasDropLine(vehicle);
  }

  /** Shows the line of a vehicle at point (or hides it for none); a null dash scale keeps the last. */
  poser(id: string, point: { x: number; y: number; z: number } | null, dashScale: number | null): void {
    let drop = this.#drops.get(id);
    if (!point) {
      if (drop) drop.line.visible = drop.foot.visible = false;
      return;
    }
    if (!drop) {
      drop = this.#create();
      this.#drops.set(id, drop);
    }
    const { line, foot } = drop;
    const start = line.geometry.attributes.instanceStart as THREE.InterleavedBufferAttribute;
    const data = start.data;
    data.array.set([point.x, 0, point.z, point.x, point.y, point.z]);
    data.needsUpdate = true;
    // The line distances in place: one segment from 0 to its length.
    const distances = (line.geometry.attributes.instanceDistanceStart as THREE.InterleavedBufferAttribute).data;
    distances.array.set([0, Math.abs(point.y)]);
    distances.needsUpdate = true;
    const footPosition = foot.geometry.attributes.position as THREE.BufferAttribute;
    footPosition.setXYZ(0, point.x, 0, point.z);
    footPosition.needsUpdate = true;
    if (dashScale !== null && Number.isFinite(dashScale) && dashScale > 0) drop.material.dashScale = dashScale;
    line.visible = foot.visible = true;
  }

  /** The vehicle pass's call: a vehicle's line from its drawn position, or none. */
  placer(id: string, drawn: { x: number; y: number; z: number } | null, dashScale: number | null = null): void {
    this.poser(id, drawn, dashScale);
  }

  retirer(id: string): void {
    const drop = this.#drops.get(id);
    if (!drop) return;
    this.#drops.delete(id);
    drop.line.removeFromParent();
    drop.line.geometry.dispose();
    drop.material.dispose();
    drop.foot.removeFromParent();
    drop.foot.geometry.dispose();
  }

  ids(): string[] {
    return [...this.#drops.keys()];
  }

  vider(): void {
    for (const id of this.ids()) this.retirer(id);
  }

  /** Drawing-buffer size in device pixels and the pixel ratio. */
  get object(): THREE.Object3D {
    return this.group;
  }

  ink(ink: Ink): void {
    this.setEncre(ink.colour);
  }

  resize(size: DrawingSize): void {
    this.setResolution(size.width, size.height, size.pixelRatio);
  }

  setResolution(width: number, height: number, ratio: number): void {
    this.#resolution.set(Math.max(1, width), Math.max(1, height));
    this.#ratio = ratio > 0 ? ratio : 1;
    this.#footMaterial.size = FOOT_SIZE_PX * this.#ratio;
    for (const drop of this.#drops.values()) {
      drop.material.resolution.copy(this.#resolution);
      drop.material.linewidth = this.#ratio;
    }
  }

  setEncre(colour: number): void {
    this.#ink.setHex(colour);
    this.#footMaterial.color.setHex(colour);
    for (const drop of this.#drops.values()) drop.material.color.setHex(colour);
  }

  /** A vehicle's line as drawn, for the tests and the end-to-end checks. */
  etat(id: string): { visible: boolean; dashScale: number; dashSize: number; gapSize: number } | null {
    const drop = this.#drops.get(id);
    if (!drop) return null;
    const m = drop.material;
    return { visible: drop.line.visible, dashScale: m.dashScale, dashSize: m.dashSize, gapSize: m.gapSize };
  }

  dispose(): void {
    this.vider();
    this.#footMaterial.dispose();
    this.#footMask.dispose();
    this.group.removeFromParent();
  }

  #create(): Drop {
    const geometry = new LineSegmentsGeometry();
    geometry.setPositions([0, 0, 0, 0, -1, 0]);
    const material = new LineMaterial({
      color: this.#ink.getHex(),
      linewidth: this.#ratio,
      worldUnits: false,
      dashed: true,
      dashSize: DROP_DASH_PX,
      gapSize: DROP_GAP_PX,
      dashScale: 1,
      transparent: true,
      opacity: DROP_LINE_OPACITY,
      depthWrite: false,
      toneMapped: false,
    });
    material.resolution.copy(this.#resolution);
    const line = new LineSegments2(geometry, material);
    line.computeLineDistances();
    line.frustumCulled = false;
    const footGeometry = new THREE.BufferGeometry();
    footGeometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(3), 3));
    const foot = new THREE.Points(footGeometry, this.#footMaterial);
    foot.renderOrder = 1;
    foot.frustumCulled = false;
    this.group.add(line, foot);
    return { line, material, foot };
  }
}
