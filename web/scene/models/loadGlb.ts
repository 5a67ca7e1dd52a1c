import * as THREE from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

let loader: GLTFLoader | null = null;

// A model file may name outside files for its buffers or images; none is ever fetched. Embedded
// data (data: URLs, and the blob: URLs the loader makes for images inside a GLB) stays readable.
const EMPTY = 'data:application/octet-stream;base64,';
const onlyEmbedded = (url: string): string => (url.startsWith('data:') || url.startsWith('blob:') ? url : EMPTY);

/** Parses binary glTF bytes into a scene; the bounds must be finite and non-empty. */
export async function loadGlb(bytes: Uint8Array, label = 'This model'): Promise<{ scene: THREE.Group; bounds: THREE.Box3 }> {
  if (!loader) {
    const manager = new THREE.LoadingManager();
    manager.setURLModifier(onlyEmbedded);
    loader = new GLTFLoader(manager);
  }
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  const gltf = await loader.parseAsync(buffer, '');
  const scene = gltf.scene;
  scene.updateMatrixWorld(true);
  const bounds = new THREE.Box3().setFromObject(scene);
  if (bounds.isEmpty()) throw new Error(`${label} contains no visible geometry.`);
  const finite = [bounds.min, bounds.max].every((v) => Number.isFinite(v.x) && Number.isFinite(v.y) && Number.isFinite(v.z));
  if (!finite) throw new Error(`${label} has invalid geometry (NaN or infinite vertex positions).`);
  return { scene, bounds };
}
