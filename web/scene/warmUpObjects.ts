import * as THREE from 'three';

type Drawable = THREE.Object3D & {
  isInstancedMesh?: boolean;
  isSkinnedMesh?: boolean;
  isBatchedMesh?: boolean;
  material?: THREE.Material | THREE.Material[];
  geometry?: THREE.BufferGeometry;
  instanceColor?: unknown;
  morphTexture?: unknown;
  _colorsTexture?: unknown;
};

const isSet = (value: unknown) => value !== undefined && value !== null;
const hasAttribute = (g: THREE.BufferGeometry, name: string) => g.attributes[name] !== undefined;
const morphCount = (g: THREE.BufferGeometry) => (g.morphAttributes.position ?? g.morphAttributes.normal ?? g.morphAttributes.color)?.length ?? 0;

/** Whether two objects under one material lead three to the same program: the object and geometry traits its program parameters read. */
function sameProgram(a: Drawable, b: Drawable): boolean {
  if (a.type !== b.type) return false;
  for (const kind of ['isInstancedMesh', 'isSkinnedMesh', 'isBatchedMesh'] as const) if (a[kind] !== b[kind]) return false;
  for (const key of ['instanceColor', 'morphTexture', '_colorsTexture'] as const) if (isSet(a[key]) !== isSet(b[key])) return false;
  const ga = a.geometry;
  const gb = b.geometry;
  if (!ga || !gb) return ga === gb;
  if (ga === gb) return true;
  for (const name of ['position', 'normal', 'tangent', 'uv']) if (hasAttribute(ga, name) !== hasAttribute(gb, name)) return false;
  if (ga.attributes.color?.itemSize !== gb.attributes.color?.itemSize) return false;
  for (const name of ['position', 'normal', 'color'] as const) {
    if ((ga.morphAttributes[name] === undefined) !== (gb.morphAttributes[name] === undefined)) return false;
  }
  return morphCount(ga) === morphCount(gb);
}

/** An object whose walk visits the given objects only (compiling reads materials through `traverse`). */
class Visiting extends THREE.Object3D {
  readonly #objects: readonly THREE.Object3D[];

  constructor(objects: readonly THREE.Object3D[]) {
    super();
    this.#objects = objects;
  }

  override traverse(callback: (object: THREE.Object3D) => void): void {
    for (const object of this.#objects) callback(object);
  }
}

/**
 * One drawable of the scene for each program it needs, to compile in place of the whole scene:
 * three works out every object's program parameters, and a terrain's thousands of chunks
 * share one material and one program.
 */
export function oneObjectPerProgram(scene: THREE.Object3D): THREE.Object3D {
  const byMaterial = new Map<THREE.Material, Drawable[]>();
  const kept: THREE.Object3D[] = [];
  const visit = (object: Drawable, material: THREE.Material) => {
    let seen = byMaterial.get(material);
    if (!seen) byMaterial.set(material, (seen = []));
    for (const other of seen) if (sameProgram(other, object)) return;
    seen.push(object);
    if (kept.at(-1) !== object) kept.push(object);
  };
  scene.traverse((object: Drawable) => {
    const material = object.material;
    if (Array.isArray(material)) for (const m of material) visit(object, m);
    else if (material) visit(object, material);
  });
  return new Visiting(kept);
}
