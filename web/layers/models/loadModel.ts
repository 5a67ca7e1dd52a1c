import * as THREE from 'three';
import { DRACOLoader } from 'three/examples/jsm/loaders/DRACOLoader.js';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { OBJLoader } from 'three/examples/jsm/loaders/OBJLoader.js';
import { PLYLoader } from 'three/examples/jsm/loaders/PLYLoader.js';
import { MeshoptDecoder } from 'three/examples/jsm/libs/meshopt_decoder.module.js';

export type ModelFormat = 'glb' | 'gltf' | 'obj' | 'ply';

export interface LoadedModel {
  scene: THREE.Group;
  bounds: THREE.Box3;
  triangleCount: number;
}

/** The size a point of a faceless PLY is drawn at, in the model's units. */
export const PLY_POINT_SIZE = 0.05;

// A model file may name outside files for its buffers or images; none is ever fetched. Embedded
// data (data: URLs, and the blob: URLs the loader makes for images inside a GLB) stays readable.
const EMPTY = 'data:application/octet-stream;base64,';
const onlyEmbedded = (url: string): string => (url.startsWith('data:') || url.startsWith('blob:') ? url : EMPTY);

const DRACO_PATH = '/draco/gltf/';

/**
 * Starts its workers from the page's own worker file: the page runs no worker from a blob:
 * address, which is where the stock loader puts the decoder it joins at run time.
 */
class PageDracoLoader extends DRACOLoader {
  declare decoderPending: Promise<void> | null;
  declare decoderConfig: Record<string, unknown>;
  declare workerSourceURL: string;

  _initDecoder(): Promise<void> {
    const wasm = new THREE.FileLoader(this.manager).setResponseType('arraybuffer');
    const pending = (this.decoderPending ??= wasm.loadAsync(`${DRACO_PATH}draco_decoder.wasm`).then((binary) => {
      this.decoderConfig.wasmBinary = binary;
      this.workerSourceURL = `${DRACO_PATH}draco_worker.js`;
    }));
    return pending;
  }
}

let gltfLoader: GLTFLoader | null = null;

function theGltfLoader(): GLTFLoader {
  if (gltfLoader) return gltfLoader;
  const manager = new THREE.LoadingManager();
  manager.setURLModifier(onlyEmbedded);
  // The decoder's own files come from the page, so it keeps a manager without the blanking.
  const draco = new PageDracoLoader(new THREE.LoadingManager());
  draco.setDecoderPath(DRACO_PATH);
  gltfLoader = new GLTFLoader(manager).setDRACOLoader(draco).setMeshoptDecoder(MeshoptDecoder);
  return gltfLoader;
}

const GLB_MAGIC = 0x46546c67;
const JSON_CHUNK = 0x4e4f534a;

/** The glTF JSON of a .gltf text or a GLB's first chunk; null when it cannot be read as either. */
function gltfJson(bytes: Uint8Array): { buffers?: { uri?: unknown }[] } | null {
  try {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.byteLength >= 20 && view.getUint32(0, true) === GLB_MAGIC) {
      if (view.getUint32(16, true) !== JSON_CHUNK) return null;
      const length = view.getUint32(12, true);
      return JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + length)));
    }
    return JSON.parse(new TextDecoder().decode(bytes));
  } catch {
    return null;
  }
}

function outsideBuffer(bytes: Uint8Array): string | null {
  for (const buffer of gltfJson(bytes)?.buffers ?? []) {
    if (typeof buffer?.uri === 'string' && !buffer.uri.startsWith('data:')) return buffer.uri;
  }
  return null;
}

async function parseGltf(bytes: Uint8Array, label: string): Promise<THREE.Group> {
  const uri = outsideBuffer(bytes);
  if (uri !== null) throw new Error(`${label} needs the outside file "${uri}": GLB and glTF must be self-contained.`);
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  return (await theGltfLoader().parseAsync(buffer, '')).scene;
}

function parsePly(bytes: Uint8Array): THREE.Group {
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  const geometry = new PLYLoader().parse(buffer);
  const vertexColors = geometry.hasAttribute('color');
  const group = new THREE.Group();
  if (geometry.index) {
    if (!geometry.hasAttribute('normal')) geometry.computeVertexNormals();
    const material = new THREE.MeshStandardMaterial({ side: THREE.DoubleSide, vertexColors });
    group.add(new THREE.Mesh(geometry, material));
  } else {
    const material = new THREE.PointsMaterial({ size: PLY_POINT_SIZE, sizeAttenuation: true, vertexColors });
    group.add(new THREE.Points(geometry, material));
  }
  return group;
}

function triangleCount(root: THREE.Object3D): number {
  let n = 0;
  root.traverse((o) => {
    const mesh = o as THREE.Mesh;
    if (!mesh.isMesh || !mesh.geometry) return;
    const count = mesh.geometry.index?.count ?? mesh.geometry.getAttribute('position')?.count ?? 0;
    n += Math.floor(count / 3);
  });
  return n;
}

/** Parses a model file into a scene; its bounds must be finite and non-empty. */
export async function loadModel(bytes: Uint8Array, format: ModelFormat, label = 'This model'): Promise<LoadedModel> {
  let scene: THREE.Group;
  if (format === 'obj') scene = new OBJLoader().parse(new TextDecoder('utf-8').decode(bytes));
  else if (format === 'ply') scene = parsePly(bytes);
  else scene = await parseGltf(bytes, label);
  scene.updateMatrixWorld(true);
  // Every vertex, not the boxes a glTF file states: those can hide a NaN position.
  const bounds = new THREE.Box3().setFromObject(scene, true);
  const finite = [bounds.min, bounds.max].every((v) => Number.isFinite(v.x) && Number.isFinite(v.y) && Number.isFinite(v.z));
  const anyNaN = [bounds.min, bounds.max].some((v) => Number.isNaN(v.x) || Number.isNaN(v.y) || Number.isNaN(v.z));
  if (!anyNaN && bounds.isEmpty()) throw new Error(`${label} contains no visible geometry.`);
  if (!finite) throw new Error(`${label} has invalid geometry (NaN or infinite vertex positions).`);
  return { scene, bounds, triangleCount: triangleCount(scene) };
}
