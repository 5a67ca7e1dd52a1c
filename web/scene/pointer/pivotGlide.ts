import * as THREE from 'three';

export const GLIDE_MS = 380;

/** The short camera glide that moves the orbit pivot onto the seabed, keeping view direction and distance. */
export class PivotGlide {
  #from = new THREE.Vector3();
  #to = new THREE.Vector3();
  #camera0 = new THREE.Vector3();
  #start = 0;
  #running = false;

  get running(): boolean {
    return this.#running;
  }

  start(target: THREE.Vector3, to: THREE.Vector3, camera: THREE.Vector3, now: number): void {
    this.#from.copy(target);
    this.#to.copy(to);
    this.#camera0.copy(camera);
    this.#start = now;
    this.#running = true;
  }

  cancel(): void {
    this.#running = false;
  }

  /** Moves target and camera for this frame; returns whether it moved them. */
  step(now: number, target: THREE.Vector3, camera: THREE.Vector3): boolean {
    if (!this.#running) return false;
    const t = Math.min(1, Math.max(0, (now - this.#start) / GLIDE_MS));
    const s = 1 - (1 - t) ** 3;
    target.copy(this.#from).lerp(this.#to, s);
    camera.copy(this.#camera0).add(target).sub(this.#from);
    if (t >= 1) this.#running = false;
    return true;
  }
}

/** The immediate pivot for users who ask for reduced motion. */
export function jumpPivot(target: THREE.Vector3, to: THREE.Vector3, camera: THREE.Vector3): void {
  camera.add(new THREE.Vector3().subVectors(to, target));
  target.copy(to);
}
