import * as THREE from 'three';
import { cageShown, tetherPoints, TETHER_POINTS, type Point3 } from './tetherCurve';

/** A piloted vehicle's tether from its anchor, with the cage and its line to the surface when the anchor is under water. */
export class TetherLine {
  readonly group = new THREE.Group();
  readonly lineMaterial = new THREE.LineBasicMaterial({ color: 0xe8e2c8, transparent: true, opacity: 0.85 });
  readonly cable: THREE.Line;
  readonly riser: THREE.Line;
  readonly cage: THREE.Mesh<THREE.BoxGeometry, THREE.MeshLambertMaterial>;
  readonly #points = new Float32Array(TETHER_POINTS * 3);

  constructor() {
    this.group.name = 'ombilical';
    const cable = new THREE.BufferGeometry();
    cable.setAttribute('position', new THREE.BufferAttribute(this.#points, 3).setUsage(THREE.DynamicDrawUsage));
    this.cable = new THREE.Line(cable, this.lineMaterial);
    const riser = new THREE.BufferGeometry();
    riser.setAttribute('position', new THREE.BufferAttribute(new Float32Array(6), 3).setUsage(THREE.DynamicDrawUsage));
    this.riser = new THREE.Line(riser, this.lineMaterial);
    this.cage = new THREE.Mesh(new THREE.BoxGeometry(1.4, 1.8, 1.4), new THREE.MeshLambertMaterial({ color: 0xd8cf9a }));
    // The points change every frame; their first bounds would cull the cable.
    this.cable.frustumCulled = false;
    this.riser.frustumCulled = false;
    this.group.add(this.cable, this.riser, this.cage);
    this.group.visible = false;
  }

  /** Draws the tether for this frame: anchor and vehicle in true heights. */
  poser(anchor: Point3, vehicle: Point3, length: number, exaggeration: number): void {
    tetherPoints(anchor, vehicle, length, exaggeration, this.#points);
    this.cable.geometry.getAttribute('position').needsUpdate = true;
    const under = cageShown(anchor);
    this.riser.visible = under;
    this.cage.visible = under;
    if (under) {
      const ay = anchor.y * exaggeration;
      const riser = this.riser.geometry.getAttribute('position') as THREE.BufferAttribute;
      riser.setXYZ(0, anchor.x, 0, anchor.z);
      riser.setXYZ(1, anchor.x, ay, anchor.z);
      riser.needsUpdate = true;
      this.cage.position.set(anchor.x, ay, anchor.z);
    }
    this.group.visible = true;
  }

  cacher(): void {
    this.group.visible = false;
  }

  dispose(): void {
    this.group.removeFromParent();
    this.cable.geometry.dispose();
    this.riser.geometry.dispose();
    this.cage.geometry.dispose();
    this.cage.material.dispose();
    this.lineMaterial.dispose();
  }
}
