import * as THREE from 'three';
import { ShownMatrices } from '../shownMatrices';
import { shownUnder } from '../shownUnder';
import { BODY_RENDER_ORDER, DEPTH_RENDER_ORDER } from './ghostClone';
import { ghostInstancesMaterial } from './ghostMaterials';

// Every ghost wearing the same model is drawn in two calls, its depth and its
// body, instead of two per part and ghost: in a software renderer the draw calls
// cost more than the few thousand triangles. The ghost body reads only positions
// and normals, so all parts merge into one geometry whatever their materials;
// each ghost keeps an empty anchor where its model would stand, and the anchors'
// world matrices become the instances, their tints per-instance attributes.

const isHiddenKind = (o: THREE.Object3D) =>
  (o as THREE.Light).isLight === true ||
  (o as THREE.Line).isLine === true ||
  (o as THREE.Points).isPoints === true ||
  (o as THREE.Sprite).isSprite === true ||
  (o as { isLineSegments2?: boolean }).isLineSegments2 === true ||
  (o as { isLine2?: boolean }).isLine2 === true;

/** Plain meshes (each able to carry a depth twin) beside what a ghost hides anyway, nothing nested. */
export function canInstanceGhost(model: THREE.Object3D): boolean {
  let meshes = 0;
  for (const o of model.children) {
    if (o.children.length > 0) return false;
    if (isHiddenKind(o) && !(o as THREE.Mesh).isMesh) continue;
    const mesh = o as THREE.Mesh;
    if (!mesh.isMesh || (mesh as THREE.SkinnedMesh).isSkinnedMesh || (mesh as THREE.InstancedMesh).isInstancedMesh) return false;
    const g = mesh.geometry;
    if (!g.attributes.position || Object.values(g.morphAttributes).some((l) => l.length > 0) || mesh.morphTargetInfluences?.length) return false;
    if (g.drawRange.start !== 0 || g.drawRange.count !== Infinity) return false;
    meshes += 1;
  }
  return meshes > 0;
}

/** The visible parts' positions and normals in the model's frame, as one indexed geometry. */
export function mergeGhostParts(model: THREE.Object3D): THREE.BufferGeometry {
  const parts = model.children.filter((o) => (o as THREE.Mesh).isMesh && o.visible) as THREE.Mesh[];
  let vertices = 0;
  let indices = 0;
  for (const part of parts) {
    const g = part.geometry;
    vertices += g.attributes.position.count;
    indices += g.index ? g.index.count : g.attributes.position.count;
  }
  const positions = new Float32Array(vertices * 3);
  const normals = new Float32Array(vertices * 3);
  const index = new Uint32Array(indices);
  const p = new THREE.Vector3();
  const normalMatrix = new THREE.Matrix3();
  let v = 0;
  let i = 0;
  for (const part of parts) {
    if (part.matrixAutoUpdate) part.updateMatrix();
    normalMatrix.getNormalMatrix(part.matrix);
    const g = part.geometry;
    const position = g.attributes.position;
    const normal = g.attributes.normal;
    for (let k = 0; k < position.count; k++) {
      p.fromBufferAttribute(position, k).applyMatrix4(part.matrix).toArray(positions, (v + k) * 3);
      // A part without normals stays at zero: the body shader draws it flat.
      if (normal) p.fromBufferAttribute(normal, k).applyMatrix3(normalMatrix).normalize().toArray(normals, (v + k) * 3);
    }
    if (g.index) for (let k = 0; k < g.index.count; k++) index[i + k] = v + g.index.getX(k);
    else for (let k = 0; k < position.count; k++) index[i + k] = v + k;
    i += g.index ? g.index.count : position.count;
    v += position.count;
  }
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
  geometry.setAttribute('normal', new THREE.BufferAttribute(normals, 3));
  geometry.setIndex(new THREE.BufferAttribute(index, 1));
  geometry.computeBoundingSphere();
  return geometry;
}

interface Instance {
  anchor: THREE.Object3D;
  body: THREE.Color;
  rim: THREE.Color;
  /** Where the last sync wrote its tint, −1 when it was not drawn. */
  slot: number;
}

const groupInverse = new THREE.Matrix4();
const at = new THREE.Matrix4();
const placed = new THREE.Sphere();

export class GhostInstances {
  readonly #parent: THREE.Object3D;
  readonly #scale = new THREE.Vector3();
  readonly #geometry: THREE.BufferGeometry;
  readonly #material = ghostInstancesMaterial();
  readonly #depthMaterial: THREE.Material;
  readonly #instances: Instance[] = [];
  #capacity: number;
  #depth!: THREE.InstancedMesh;
  #body!: THREE.InstancedMesh;
  /** What the last sync wrote: the parent's and each drawn instance's matrix and tints, so a still set uploads nothing. */
  readonly #matrices = new ShownMatrices();
  readonly #anchorAt = (i: number) => this.#instances[i].anchor;
  #tinted = true;
  readonly #sphere = new THREE.Sphere();

  /** `parent` holds the instanced meshes; instances are placed in its frame. */
  constructor(model: THREE.Object3D, parent: THREE.Object3D, depth: THREE.Material, capacity = 8) {
    this.#parent = parent;
    this.#scale.copy(model.scale);
    this.#geometry = mergeGhostParts(model);
    this.#depthMaterial = depth;
    this.#capacity = Math.max(1, capacity);
    this.#build();
  }

  get size(): number {
    return this.#instances.length;
  }

  /** The depth and body meshes, for tests and figures. */
  get meshes(): readonly THREE.InstancedMesh[] {
    return [this.#depth, this.#body];
  }

  /** A new anchor, scaled as the model's root is; the caller places it. */
  add(body: THREE.Color, rim: THREE.Color): THREE.Object3D {
    const anchor = new THREE.Object3D();
    anchor.name = 'fantome-instance';
    anchor.scale.copy(this.#scale);
    this.#instances.push({ anchor, body: body.clone(), rim: rim.clone(), slot: -1 });
    if (this.#instances.length > this.#capacity) {
      this.#capacity *= 2;
      this.#free();
      this.#build();
    }
    this.#tinted = true;
    return anchor;
  }

  setTint(anchor: THREE.Object3D, body: THREE.Color, rim: THREE.Color): void {
    const instance = this.#instances.find((i) => i.anchor === anchor);
    if (!instance) return;
    instance.body.copy(body);
    instance.rim.copy(rim);
    this.#tinted = true;
  }

  remove(anchor: THREE.Object3D): void {
    const index = this.#instances.findIndex((i) => i.anchor === anchor);
    if (index < 0) return;
    this.#instances.splice(index, 1);
    anchor.removeFromParent();
    this.#tinted = true;
  }

  /** Writes every shown anchor's placement and tint; call once the world matrices are current. */
  sync(): void {
    const retint = this.#tinted;
    if (!this.#changed()) return;
    groupInverse.copy(this.#parent.matrixWorld).invert();
    const bodies = this.#geometry.getAttribute('instanceBody') as THREE.InstancedBufferAttribute;
    const rims = this.#geometry.getAttribute('instanceRim') as THREE.InstancedBufferAttribute;
    let count = 0;
    // Ghosts move every frame; their tints change only with a colour, the background or who shows.
    let tinted = false;
    this.#sphere.makeEmpty();
    for (const instance of this.#instances) {
      if (!shownUnder(instance.anchor, this.#parent)) {
        instance.slot = -1;
        continue;
      }
      at.multiplyMatrices(groupInverse, instance.anchor.matrixWorld);
      this.#sphere.union(placed.copy(this.#geometry.boundingSphere!).applyMatrix4(at));
      this.#body.setMatrixAt(count, at);
      if (retint || instance.slot !== count) {
        const { body, rim } = instance;
        bodies.setXYZ(count, body.r, body.g, body.b);
        rims.setXYZ(count, rim.r, rim.g, rim.b);
        instance.slot = count;
        tinted = true;
      }
      count += 1;
    }
    for (const attribute of tinted ? [this.#body.instanceMatrix, bodies, rims] : [this.#body.instanceMatrix]) {
      attribute.clearUpdateRanges();
      if (count === 0) continue;
      attribute.addUpdateRange(0, count * attribute.itemSize);
      attribute.needsUpdate = true;
    }
    for (const mesh of this.meshes) {
      mesh.count = count;
      mesh.visible = count > 0;
      (mesh.boundingSphere ??= new THREE.Sphere()).copy(this.#sphere);
    }
  }

  /** Frees the instance buffers, the merged geometry and the body material; the depth material is shared. */
  dispose(): void {
    this.#free();
    this.#instances.length = 0;
    this.#geometry.dispose();
    this.#material.dispose();
  }

  /** Whether the parent, a shown anchor, which anchors show or a tint changed since the last sync; remembers the present. */
  #changed(): boolean {
    const tinted = this.#tinted;
    this.#tinted = false;
    return this.#matrices.changed(this.#parent, this.#instances.length, this.#anchorAt) || tinted;
  }


  #build(): void {
    const tint = () => new THREE.InstancedBufferAttribute(new Float32Array(this.#capacity * 3), 3).setUsage(THREE.DynamicDrawUsage);
    this.#geometry.setAttribute('instanceBody', tint());
    this.#geometry.setAttribute('instanceRim', tint());
    const mesh = (material: THREE.Material, order: number, name: string) => {
      const m = new THREE.InstancedMesh(this.#geometry, material, this.#capacity);
      m.name = name;
      m.renderOrder = order;
      m.count = 0;
      m.visible = false;
      // Instances are placed in the parent's frame.
      m.matrixAutoUpdate = false;
      this.#parent.add(m);
      return m;
    };
    this.#depth = mesh(this.#depthMaterial, DEPTH_RENDER_ORDER, 'fantome-profondeur');
    this.#body = mesh(this.#material, BODY_RENDER_ORDER, 'fantome-corps');
    // One matrix buffer for both: uploaded once a frame.
    this.#body.instanceMatrix.setUsage(THREE.DynamicDrawUsage);
    this.#depth.instanceMatrix = this.#body.instanceMatrix;
    this.#matrices.forget();
    this.#tinted = true;
  }

  #free(): void {
    for (const mesh of [this.#depth, this.#body]) {
      mesh.removeFromParent();
      mesh.dispose();
    }
    // The tint buffers leave with the geometry's old buffers; three uploads the new ones whole.
    this.#geometry.dispose();
  }
}
