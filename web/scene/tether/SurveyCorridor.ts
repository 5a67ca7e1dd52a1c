import * as THREE from 'three';
import { biasWrittenDepth } from '../sea';
import { MAX_CORRIDOR_PAIRS, stripDrawCount, stripIndex } from './corridorStrip';
import type { Point3 } from './tetherCurve';

interface Pair {
  left: Point3;
  right: Point3;
}

/** The band a piloted vehicle paints on the seabed, drawn from buffers made once for its longest length. */
export class SurveyCorridor {
  readonly group = new THREE.Group();
  readonly mesh: THREE.Mesh<THREE.BufferGeometry, THREE.MeshBasicMaterial>;
  readonly #pairs: Pair[] = [];
  readonly #positions = new Float32Array(MAX_CORRIDOR_PAIRS * 2 * 3);
  #exaggeration = 1;

  constructor() {
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(this.#positions, 3).setUsage(THREE.DynamicDrawUsage));
    geometry.setIndex(new THREE.BufferAttribute(stripIndex(MAX_CORRIDOR_PAIRS), 1));
    geometry.setDrawRange(0, 0);
    const material = new THREE.MeshBasicMaterial({
      color: 0x4cc9b0,
      transparent: true,
      opacity: 0.32,
      depthWrite: false,
      side: THREE.DoubleSide,
      polygonOffset: true,
      polygonOffsetFactor: -2,
      polygonOffsetUnits: -2,
    });
    material.onBeforeCompile = (shader) => biasWrittenDepth(shader);
    this.mesh = new THREE.Mesh(geometry, material);
    this.mesh.name = 'couloir';
    this.mesh.renderOrder = 2;
    this.mesh.frustumCulled = false;
    this.group.name = 'couloir';
    this.group.add(this.mesh);
  }

  get count(): number {
    return this.#pairs.length;
  }

  /** Adds a pair across the track (true heights), dropping the oldest past 6000. */
  ajouter(left: Point3, right: Point3, exaggeration: number): void {
    this.#pairs.push({ left: { ...left }, right: { ...right } });
    const dropped = this.#pairs.length > MAX_CORRIDOR_PAIRS;
    if (dropped) this.#pairs.shift();
    if (dropped || exaggeration !== this.#exaggeration) {
      this.reconstruire(exaggeration);
      return;
    }
    // Only the new pair goes to the GPU; a rebuild sends the whole strip.
    const i = this.#pairs.length - 1;
    this.#write(i);
    const positions = this.mesh.geometry.getAttribute('position') as THREE.BufferAttribute;
    positions.clearUpdateRanges();
    positions.addUpdateRange(i * 6, 6);
    this.#finish();
  }

  vide(): boolean {
    return this.#pairs.length === 0;
  }

  /** Centre of the last pair, or null. */
  dernier(): { x: number; z: number } | null {
    const last = this.#pairs.at(-1);
    return last ? { x: (last.left.x + last.right.x) / 2, z: (last.left.z + last.right.z) / 2 } : null;
  }

  reconstruire(exaggeration: number): void {
    this.#exaggeration = exaggeration;
    (this.mesh.geometry.getAttribute('position') as THREE.BufferAttribute).clearUpdateRanges();
    for (let i = 0; i < this.#pairs.length; i++) this.#write(i);
    this.#finish();
  }

  effacer(): void {
    this.#pairs.length = 0;
    this.#finish();
  }

  dispose(): void {
    this.group.removeFromParent();
    this.mesh.geometry.dispose();
    this.mesh.material.dispose();
  }

  #write(i: number): void {
    const { left, right } = this.#pairs[i];
    const e = this.#exaggeration;
    this.#positions.set([left.x, left.y * e, left.z, right.x, right.y * e, right.z], i * 6);
  }

  #finish(): void {
    this.mesh.geometry.getAttribute('position').needsUpdate = true;
    this.mesh.geometry.setDrawRange(0, stripDrawCount(this.#pairs.length));
  }
}
