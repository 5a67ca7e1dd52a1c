import * as THREE from 'three';
import type { LayerHost, SceneLayer } from '../core/sceneLayer';

const INK = 0x0a0a0e;
const _up = new THREE.Vector3(0, 0, 1);
const _straightUp = new THREE.Vector3(0, 1, 0);

/** The ring on the terrain under the pointer, kept the same size on screen. */
export class TerrainCursorRing implements SceneLayer {
  readonly id = 'terrainCursor';
  readonly step = 'terrainCursor';
  readonly group = new THREE.Group();
  #camera: THREE.Camera | null = null;
  #factor = 1;
  readonly #point = new THREE.Vector3();
  readonly #owned: { dispose(): void }[] = [];

  constructor() {
    this.group.name = 'curseur-terrain';
    this.group.visible = false;
    this.#add(new THREE.RingGeometry(0.62, 1.16, 48), 0xffffff, 0.7, 10);
    this.#add(new THREE.RingGeometry(0.72, 1.0, 48), INK, 0.94, 11);
    this.#add(new THREE.CircleGeometry(0.16, 24), INK, 0.94, 12);
  }

  get object(): THREE.Object3D {
    return this.group;
  }

  attach(host: LayerHost): void {
    this.#camera = host.camera;
  }

  frame(): void {
    if (this.#camera) this.mettreAEchelle(this.#camera);
  }

  /** Shows the ring at a drawn point, lying across the surface normal (straight up without one). */
  poser(point: THREE.Vector3, normal: THREE.Vector3 | null): void {
    const n = normal && normal.lengthSq() > 0 ? normal.clone().normalize() : _straightUp.clone();
    this.#point.copy(point);
    this.group.position.copy(point).addScaledVector(n, 0.35 * this.#factor);
    this.group.quaternion.setFromUnitVectors(_up, n);
    this.group.visible = true;
  }

  cacher(): void {
    this.group.visible = false;
  }

  get visible(): boolean {
    return this.group.visible;
  }

  /** Same size on screen at any distance. */
  mettreAEchelle(camera: THREE.Camera): void {
    if (!this.group.visible) return;
    this.#factor = Math.max(camera.position.distanceTo(this.#point) * 0.017, 0.001);
    this.group.scale.setScalar(this.#factor);
  }

  dispose(): void {
    this.group.removeFromParent();
    for (const item of this.#owned) item.dispose();
  }

  #add(geometry: THREE.BufferGeometry, color: number, opacity: number, order: number): void {
    const material = new THREE.MeshBasicMaterial({ color, opacity, transparent: true, depthTest: false, side: THREE.DoubleSide });
    const mesh = new THREE.Mesh(geometry, material);
    mesh.renderOrder = order;
    mesh.raycast = () => {};
    this.group.add(mesh);
    this.#owned.push(geometry, material);
  }
}
