import * as THREE from 'three';
import { ShownMatrices } from '../shownMatrices';
import { shownUnder } from '../shownUnder';
import { mergeColourVariants } from './colourMerge';

// Every vehicle showing the same model is drawn in one call per part of it: in a software
// renderer the draw calls and the per-object work of 20 × 5 meshes cost more than the vehicles'
// few thousand triangles. Each vehicle keeps an empty anchor where its model would stand; the
// anchors' world matrices become the instances.

const relative = new THREE.Matrix4();
const groupInverse = new THREE.Matrix4();
const placed = new THREE.Sphere();
const at = new THREE.Matrix4();

/** A merged model whose parts are plain meshes and nothing else, so each can be instanced. */
export function canInstance(model: THREE.Object3D): boolean {
  if (model.children.length === 0) return false;
  return model.children.every((o) => {
    const mesh = o as THREE.Mesh;
    return (
      mesh.isMesh === true &&
      o.children.length === 0 &&
      !Array.isArray(mesh.material) &&
      !(mesh as THREE.InstancedMesh).isInstancedMesh &&
      !(mesh as THREE.SkinnedMesh).isSkinnedMesh &&
      Object.keys(mesh.geometry.morphAttributes).length === 0
    );
  });
}

interface Part {
  local: THREE.Matrix4;
  mesh: THREE.InstancedMesh;
}

/** One model drawn at many anchors; the geometry and materials stay the model's own. */
export class ModelInstances {
  readonly #parent: THREE.Object3D;
  readonly #model: THREE.Object3D;
  /** The model's parts, or one mesh of them all when they differ only in colour (then ours to free). */
  readonly #sources: THREE.Mesh[];
  readonly #merged: THREE.Mesh | null;
  readonly #anchors: THREE.Object3D[] = [];
  /** What the last sync wrote: the parent's and each drawn anchor's world matrix, so an unchanged fleet uploads nothing. */
  readonly #matrices = new ShownMatrices();
  readonly #anchorAt = (i: number) => this.#anchors[i];
  #parts: Part[] = [];
  #capacity: number;
  /** Around every part, in the model's frame. */
  readonly #modelSphere = new THREE.Sphere();
  /** Around every drawn instance: one bound shared by the parts, so each frame tests the anchors once. */
  readonly #fleetSphere = new THREE.Sphere();

  /** `parent` holds the instanced meshes; instances are placed in its frame. */
  constructor(model: THREE.Object3D, parent: THREE.Object3D, capacity = 8) {
    this.#model = model;
    this.#parent = parent;
    this.#capacity = Math.max(1, capacity);
    this.#merged = mergeColourVariants(model.children as THREE.Mesh[]);
    this.#sources = this.#merged ? [this.#merged] : (model.children as THREE.Mesh[]);
    this.#parts = this.#build();
    this.#modelSphere.makeEmpty();
    for (const { mesh, local } of this.#parts) {
      if (!mesh.geometry.boundingSphere) mesh.geometry.computeBoundingSphere();
      this.#modelSphere.union(placed.copy(mesh.geometry.boundingSphere!).applyMatrix4(local));
    }
  }

  get size(): number {
    return this.#anchors.length;
  }

  /** The instanced meshes, for tests and figures. */
  get meshes(): readonly THREE.InstancedMesh[] {
    return this.#parts.map((p) => p.mesh);
  }

  /** A new anchor, scaled as the model's root is; the caller places it. */
  add(): THREE.Object3D {
    const anchor = new THREE.Object3D();
    anchor.name = 'modele-instance';
    anchor.scale.copy(this.#model.scale);
    this.#anchors.push(anchor);
    if (this.#anchors.length > this.#capacity) {
      this.#capacity *= 2;
      this.#free();
      this.#parts = this.#build();
      this.#matrices.forget();
    }
    return anchor;
  }

  remove(anchor: THREE.Object3D): void {
    const index = this.#anchors.indexOf(anchor);
    if (index >= 0) this.#anchors.splice(index, 1);
  }

  /** Writes every shown anchor's placement; call once the world matrices are current. */
  sync(): void {
    if (!this.#changed()) return;
    groupInverse.copy(this.#parent.matrixWorld).invert();
    let count = 0;
    this.#fleetSphere.makeEmpty();
    for (const anchor of this.#anchors) {
      if (!shownUnder(anchor, this.#parent)) continue;
      at.multiplyMatrices(groupInverse, anchor.matrixWorld);
      this.#fleetSphere.union(placed.copy(this.#modelSphere).applyMatrix4(at));
      for (const part of this.#parts) {
        relative.multiplyMatrices(at, part.local);
        part.mesh.setMatrixAt(count, relative);
      }
      count += 1;
    }
    for (const { mesh } of this.#parts) {
      mesh.count = count;
      mesh.visible = count > 0;
      if (count === 0) continue;
      mesh.instanceMatrix.clearUpdateRanges();
      mesh.instanceMatrix.addUpdateRange(0, count * 16);
      mesh.instanceMatrix.needsUpdate = true;
      (mesh.boundingSphere ??= new THREE.Sphere()).copy(this.#fleetSphere);
    }
  }

  /** Frees the instance buffers; the model's geometry and materials belong to its cache. */
  dispose(): void {
    this.#free();
    this.#parts = [];
    this.#anchors.length = 0;
    if (this.#merged) {
      this.#merged.geometry.dispose();
      (this.#merged.material as THREE.Material).dispose();
    }
  }

  /** Whether the parent or any shown anchor moved, or which anchors show changed, since the last sync; remembers the present. */
  #changed(): boolean {
    return this.#matrices.changed(this.#parent, this.#anchors.length, this.#anchorAt);
  }


  #build(): Part[] {
    return this.#sources.map((source) => {
      source.updateMatrix();
      const mesh = new THREE.InstancedMesh(source.geometry, source.material as THREE.Material, this.#capacity);
      mesh.name = source.name;
      mesh.renderOrder = source.renderOrder;
      mesh.instanceMatrix.setUsage(THREE.DynamicDrawUsage);
      mesh.count = 0;
      mesh.visible = false;
      // Instances are placed in the parent's frame.
      mesh.matrixAutoUpdate = false;
      this.#parent.add(mesh);
      return { local: source.matrix.clone(), mesh };
    });
  }

  #free(): void {
    for (const { mesh } of this.#parts) {
      mesh.removeFromParent();
      mesh.dispose();
    }
  }
}
