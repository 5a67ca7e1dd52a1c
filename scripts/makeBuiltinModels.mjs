// Writes the built-in vehicle models (resources/boat.glb, resources/halvard_rov.glb)
// from simple shapes, facing +z. Run: node scripts/makeBuiltinModels.mjs
// The GLB container is written by hand: three's exporter needs FileReader, which Node lacks.
import { writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as THREE from 'three';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

/** A part: a geometry placed in the model, with a colour name. */
function part(geometry, colour, [x, y, z], rotation = [0, 0, 0]) {
  const m = new THREE.Matrix4().compose(
    new THREE.Vector3(x, y, z),
    new THREE.Quaternion().setFromEuler(new THREE.Euler(...rotation)),
    new THREE.Vector3(1, 1, 1),
  );
  geometry.applyMatrix4(m);
  return { geometry, colour };
}

// Hull 40 m long (z), 10 m wide (x), 8 m high (y) with the wheelhouse; keel at y = 0.
function boat() {
  // A three-sided prism, 10 m wide at its back, narrowed to the stem at z = 20.
  const r = 10 / Math.sqrt(3);
  const bow = new THREE.CylinderGeometry(r, r, 4, 3);
  bow.scale(1, 1, 8 / (1.5 * r));
  return {
    colours: { hull: [0.78, 0.12, 0.1], deck: [0.85, 0.85, 0.82], house: [0.95, 0.95, 0.95], mast: [0.2, 0.2, 0.22] },
    parts: [
      part(new THREE.BoxGeometry(10, 4, 34), 'hull', [0, 2, -3]),
      // The bow ahead of the box, so the model shows which way it faces.
      part(bow, 'hull', [0, 2, 20 - (8 / 1.5)]),
      part(new THREE.BoxGeometry(9.6, 0.3, 33), 'deck', [0, 4.15, -3]),
      part(new THREE.BoxGeometry(7, 3.2, 9), 'house', [0, 5.9, 6]),
      part(new THREE.BoxGeometry(0.4, 1.9, 0.4), 'mast', [0, 8 - 0.95, 6]),
      // The stern gantry.
      part(new THREE.BoxGeometry(4, 1.5, 0.3), 'mast', [0, 4.75, -19.85]),
    ],
  };
}

// Frame 2 m long (z), 1.5 m wide (x), 1.2 m high (y), centred.
function rov() {
  return {
    colours: { float: [0.98, 0.76, 0.12], frame: [0.15, 0.15, 0.17], thruster: [0.3, 0.3, 0.33], lamp: [0.9, 0.95, 1.0] },
    parts: [
      part(new THREE.BoxGeometry(1.5, 0.4, 2), 'float', [0, 0.4, 0]),
      part(new THREE.BoxGeometry(1.4, 0.7, 1.8), 'frame', [0, -0.25, 0]),
      part(new THREE.CylinderGeometry(0.14, 0.14, 0.4, 16), 'thruster', [0.55, -0.3, -0.7], [Math.PI / 2, 0, 0]),
      part(new THREE.CylinderGeometry(0.14, 0.14, 0.4, 16), 'thruster', [-0.55, -0.3, -0.7], [Math.PI / 2, 0, 0]),
      part(new THREE.CylinderGeometry(0.1, 0.1, 0.2, 12), 'lamp', [0.45, 0.05, 0.9], [Math.PI / 2, 0, 0]),
      part(new THREE.CylinderGeometry(0.1, 0.1, 0.2, 12), 'lamp', [-0.45, 0.05, 0.9], [Math.PI / 2, 0, 0]),
    ],
  };
}

function glb({ colours, parts }, name) {
  const names = Object.keys(colours);
  const chunks = [];
  let offset = 0;
  const bufferViews = [];
  const accessors = [];
  const push = (array, target) => {
    const bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
    const padded = (bytes.byteLength + 3) & ~3;
    const copy = new Uint8Array(padded);
    copy.set(bytes);
    chunks.push(copy);
    bufferViews.push({ buffer: 0, byteOffset: offset, byteLength: bytes.byteLength, target });
    offset += padded;
    return bufferViews.length - 1;
  };
  const meshes = names.map((colour) => {
    const merged = parts.filter((p) => p.colour === colour).map((p) => p.geometry);
    const primitives = merged.map((g) => {
      const position = Float32Array.from(g.attributes.position.array);
      const normal = Float32Array.from(g.attributes.normal.array);
      const index = Uint32Array.from(g.index.array);
      const box = new THREE.Box3().setFromBufferAttribute(g.attributes.position);
      accessors.push({ bufferView: push(position, 34962), componentType: 5126, count: position.length / 3, type: 'VEC3', min: box.min.toArray(), max: box.max.toArray() });
      const p = accessors.length - 1;
      accessors.push({ bufferView: push(normal, 34962), componentType: 5126, count: normal.length / 3, type: 'VEC3' });
      const n = accessors.length - 1;
      accessors.push({ bufferView: push(index, 34963), componentType: 5125, count: index.length, type: 'SCALAR' });
      return { attributes: { POSITION: p, NORMAL: n }, indices: accessors.length - 1, material: names.indexOf(colour) };
    });
    return { name: colour, primitives };
  });
  const json = {
    asset: { version: '2.0', generator: 'velmora3 built-in models' },
    scene: 0,
    scenes: [{ name, nodes: meshes.map((_, i) => i) }],
    nodes: meshes.map((m, i) => ({ name: m.name, mesh: i })),
    meshes,
    materials: names.map((n) => ({ name: n, pbrMetallicRoughness: { baseColorFactor: [...colours[n], 1], metallicFactor: 0.2, roughnessFactor: 0.6 } })),
    accessors,
    bufferViews,
    buffers: [{ byteLength: offset }],
  };
  const text = new TextEncoder().encode(JSON.stringify(json));
  const jsonPadded = new Uint8Array((text.byteLength + 3) & ~3).fill(0x20);
  jsonPadded.set(text);
  const bin = new Uint8Array(offset);
  let at = 0;
  for (const c of chunks) {
    bin.set(c, at);
    at += c.byteLength;
  }
  const total = 12 + 8 + jsonPadded.byteLength + 8 + bin.byteLength;
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  view.setUint32(0, 0x46546c67, true);
  view.setUint32(4, 2, true);
  view.setUint32(8, total, true);
  view.setUint32(12, jsonPadded.byteLength, true);
  view.setUint32(16, 0x4e4f534a, true);
  out.set(jsonPadded, 20);
  const binAt = 20 + jsonPadded.byteLength;
  view.setUint32(binAt, bin.byteLength, true);
  view.setUint32(binAt + 4, 0x004e4942, true);
  out.set(bin, binAt + 8);
  return out;
}

mkdirSync(path.join(root, 'resources'), { recursive: true });
writeFileSync(path.join(root, 'resources/boat.glb'), glb(boat(), 'boat'));
writeFileSync(path.join(root, 'resources/halvard_rov.glb'), glb(rov(), 'halvard_rov'));
