import * as THREE from 'three';
import { orientationQuaternion } from '../../geo';

export const DEFAULT_DISPLAY_SIZE = 8;
export const MIN_DISPLAY_SIZE = 0.01;

export interface ModelBounds {
  min: { x: number; y: number; z: number };
  max: { x: number; y: number; z: number };
}

export type ModelAnchor = 'center' | 'bottom';

/** One drawn vehicle or ghost: its model, or a placeholder cube with a nose until a model comes. */
export class VehicleModelNode {
  readonly root = new THREE.Group();
  readonly body = new THREE.Group();
  readonly #holder = new THREE.Group();
  readonly #placeholder = new THREE.Group();
  readonly #owned: { dispose(): void }[] = [];
  #model: THREE.Object3D | null = null;
  #bounds: ModelBounds | null = null;
  #displaySize = DEFAULT_DISPLAY_SIZE;
  readonly #repli: boolean;
  /** The last pose given, so an unchanged one leaves the matrices alone. */
  readonly #pose = { x: NaN, y: NaN, z: NaN, heading: NaN, pitch: NaN, roll: NaN };

  constructor(options: { displaySize?: number; repli?: boolean } = {}) {
    this.#repli = options.repli ?? true;
    this.root.name = 'vehicule';
    this.root.visible = false;
    this.root.add(this.body);
    this.body.add(this.#holder, this.#placeholder);

    const cubeGeometry = new THREE.BoxGeometry(1, 1, 1);
    const cubeMaterial = new THREE.MeshStandardMaterial({ color: 0xf2c94c, roughness: 0.4, metalness: 0.15 });
    const noseGeometry = new THREE.ConeGeometry(0.35, 0.7, 12);
    const noseMaterial = new THREE.MeshStandardMaterial({ color: 0xff6b35, roughness: 0.4, metalness: 0.1 });
    const nose = new THREE.Mesh(noseGeometry, noseMaterial);
    // A cone points up +y; the nose points along −z, the way the vehicle faces.
    nose.rotation.x = -Math.PI / 2;
    nose.position.z = -0.85;
    this.#placeholder.add(new THREE.Mesh(cubeGeometry, cubeMaterial), nose);
    this.#owned.push(cubeGeometry, cubeMaterial, noseGeometry, noseMaterial);
    this.#placeholder.visible = this.#repli;
    // Everything below the root moves only when the model or size changes: three need not
    // recompose those matrices every frame.
    this.body.traverse((o) => {
      o.updateMatrix();
      o.matrixAutoUpdate = false;
    });
    this.setDisplaySize(options.displaySize ?? DEFAULT_DISPLAY_SIZE);
  }

  /** Attaches a model the caller has cloned for this node. */
  setModel(model: THREE.Object3D, bounds: ModelBounds, anchor: ModelAnchor = 'center'): void {
    this.#holder.clear();
    this.#model = model;
    this.#bounds = bounds;
    const cx = (bounds.min.x + bounds.max.x) / 2;
    const cz = (bounds.min.z + bounds.max.z) / 2;
    const ay = anchor === 'bottom' ? bounds.min.y : (bounds.min.y + bounds.max.y) / 2;
    // Models are authored facing +z; the scene's forward is −z. The turn maps (x, z) to (−x, −z).
    model.rotation.set(0, Math.PI, 0);
    model.position.set(cx, -ay, cz);
    model.updateMatrix();
    model.matrixAutoUpdate = false;
    this.#holder.add(model);
    this.#placeholder.visible = false;
    this.#rescale();
  }

  clearModel(): void {
    this.#holder.clear();
    this.#model = null;
    this.#bounds = null;
    this.#placeholder.visible = this.#repli;
    this.#rescale();
  }

  get aUnModele(): boolean {
    return this.#model !== null;
  }

  setDisplaySize(metres: number): void {
    this.#displaySize = Number.isFinite(metres) ? Math.max(MIN_DISPLAY_SIZE, metres) : DEFAULT_DISPLAY_SIZE;
    this.#rescale();
  }

  getDisplaySize(): number {
    return this.#displaySize;
  }

  setVisible(visible: boolean): void {
    this.root.visible = visible;
  }

  /** Hides the body only: the node keeps its place and its label. */
  setTooSmall(tooSmall: boolean): void {
    this.body.visible = !tooSmall;
  }

  /** With the root's `matrixAutoUpdate` off, its matrix is recomposed here, and only when the pose changed. */
  setTransform(position: THREE.Vector3Like, headingDeg: number, pitchDeg?: number | null, rollDeg?: number | null): void {
    const p = this.#pose;
    const pitch = pitchDeg ?? 0;
    const roll = rollDeg ?? 0;
    if (p.x === position.x && p.y === position.y && p.z === position.z && p.heading === headingDeg && p.pitch === pitch && p.roll === roll) return;
    Object.assign(p, { x: position.x, y: position.y, z: position.z, heading: headingDeg, pitch, roll });
    this.root.position.copy(position);
    this.root.quaternion.copy(orientationQuaternion(headingDeg, pitch, roll));
    if (!this.root.matrixAutoUpdate) this.root.updateMatrix();
  }

  dispose(): void {
    this.root.removeFromParent();
    this.#holder.clear();
    for (const item of this.#owned) item.dispose();
  }

  #rescale(): void {
    this.#placeholder.scale.setScalar(this.#displaySize);
    const b = this.#bounds;
    const largest = b ? Math.max(b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z, 1e-6) : 0;
    this.#holder.scale.setScalar(b ? this.#displaySize / largest : 1);
    this.#placeholder.updateMatrix();
    this.#holder.updateMatrix();
  }
}

/** Drawn height in CSS pixels of something `size` metres across at `depth` in front of the camera. */
export function screenSizePx(size: number, viewHeightPx: number, depth: number, verticalFovDeg: number): number {
  if (!(depth > 0) || !(viewHeightPx > 0) || !(verticalFovDeg > 0)) return 0;
  return (size * viewHeightPx) / (2 * depth * Math.tan((verticalFovDeg * Math.PI) / 360));
}
