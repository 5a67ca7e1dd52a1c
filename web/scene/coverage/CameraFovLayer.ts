import * as THREE from 'three';
import type { SceneLayer } from '../core/sceneLayer';

// Where each vehicle's camera looks: a pyramid from the lens to the four corners its
// rays hit on the seabed, drawn over everything and never picked.

/** Apex 0, corners 1-4 in ray order; four sides and the base. */
export const CONE_INDEX = [0, 1, 2, 0, 2, 4, 0, 4, 3, 0, 3, 1, 1, 2, 4, 1, 4, 3] as const;
export const CONE_RENDER_ORDER = 8;

const noRaycast = (): void => {};

export class CameraFovLayer implements SceneLayer {
  readonly id = 'cameraFov';
  readonly group = new THREE.Group();
  readonly material = new THREE.MeshBasicMaterial({
    color: 0xffffff,
    opacity: 0.2,
    transparent: true,
    side: THREE.DoubleSide,
    depthWrite: false,
    depthTest: false,
  });
  readonly #cones = new Map<string, THREE.Mesh>();

  constructor() {
    this.group.name = 'cameraFov';
  }

  get object(): THREE.Object3D {
    return this.group;
  }

  /** The cone from its apex to the four corner hits, all as drawn. */
  show(vehicleId: string, apex: THREE.Vector3, corners: readonly THREE.Vector3[]): void {
    if (corners.length !== 4) return this.hide(vehicleId);
    let mesh = this.#cones.get(vehicleId);
    if (!mesh) {
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(15), 3));
      geometry.setIndex([...CONE_INDEX]);
      mesh = new THREE.Mesh(geometry, this.material);
      mesh.renderOrder = CONE_RENDER_ORDER;
      mesh.frustumCulled = false;
      mesh.raycast = noRaycast;
      mesh.name = `cameraFov:${vehicleId}`;
      this.#cones.set(vehicleId, mesh);
      this.group.add(mesh);
    }
    const position = mesh.geometry.getAttribute('position') as THREE.BufferAttribute;
    position.setXYZ(0, apex.x, apex.y, apex.z);
    corners.forEach((c, i) => position.setXYZ(i + 1, c.x, c.y, c.z));
    position.needsUpdate = true;
    mesh.geometry.computeBoundingSphere();
    mesh.visible = true;
  }

  hide(vehicleId: string): void {
    const mesh = this.#cones.get(vehicleId);
    if (mesh) mesh.visible = false;
  }

  remove(vehicleId: string): void {
    const mesh = this.#cones.get(vehicleId);
    if (!mesh) return;
    this.group.remove(mesh);
    mesh.geometry.dispose();
    this.#cones.delete(vehicleId);
  }

  /** The vehicle's cone mesh, if it has one. */
  cone(vehicleId: string): THREE.Mesh | undefined {
    return this.#cones.get(vehicleId);
  }

  dispose(): void {
    for (const id of [...this.#cones.keys()]) this.remove(id);
    this.material.dispose();
  }
}
