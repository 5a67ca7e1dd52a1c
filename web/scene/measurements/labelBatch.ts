import * as THREE from 'three';
import { LabelAtlas, type AtlasSlot } from './labelAtlas';
import type { Baked } from './labelPainter';

// The shown measurement labels as one instanced quad each, all from one atlas
// texture: one draw call for every label instead of one per label. Each quad
// keeps a constant size in pixels as a sprite without size attenuation does.

export interface PlacedLabel {
  key: string;
  bake: Baked;
  /** Centre in scene coordinates. */
  position: THREE.Vector3;
  /** Size in CSS pixels. */
  largeur: number;
  hauteur: number;
}

const vertexShader = /* glsl */ `
#include <common>
#include <fog_pars_vertex>
#include <logdepthbuf_pars_vertex>
attribute vec3 centre;
attribute vec2 size;
attribute vec4 uvRect;
uniform float metresPerPixel;
varying vec2 vUv;
void main() {
  vUv = uvRect.xy + uv * uvRect.zw;
  vec4 mvPosition = modelViewMatrix * vec4(centre, 1.0);
  mvPosition.xy += position.xy * size * metresPerPixel * -mvPosition.z;
  gl_Position = projectionMatrix * mvPosition;
  #include <logdepthbuf_vertex>
  #include <fog_vertex>
}
`;

const fragmentShader = /* glsl */ `
#include <common>
#include <fog_pars_fragment>
#include <logdepthbuf_pars_fragment>
uniform sampler2D map;
varying vec2 vUv;
void main() {
  #include <logdepthbuf_fragment>
  gl_FragColor = texture2D(map, vUv);
  #include <tonemapping_fragment>
  #include <colorspace_fragment>
  #include <fog_fragment>
}
`;

const _slot: AtlasSlot = { u: 0, v: 0, w: 0, h: 0 };

/** Stores a value as the buffer holds it; true when that changed what it held. */
function write(array: Float32Array, i: number, value: number): boolean {
  const before = array[i];
  array[i] = value;
  return array[i] !== before;
}

function upload(a: THREE.InstancedBufferAttribute, count: number): void {
  a.clearUpdateRanges();
  a.addUpdateRange(0, count * a.itemSize);
  a.needsUpdate = true;
}

export class LabelBatch {
  readonly mesh: THREE.Mesh<THREE.InstancedBufferGeometry, THREE.ShaderMaterial>;
  readonly atlas = new LabelAtlas();
  #capacity = 0;
  #centres!: THREE.InstancedBufferAttribute;
  #sizes!: THREE.InstancedBufferAttribute;
  #uvs!: THREE.InstancedBufferAttribute;
  /** Labels in the buffers as last written. */
  #drawn = 0;

  constructor() {
    const material = new THREE.ShaderMaterial({
      uniforms: THREE.UniformsUtils.merge([THREE.UniformsLib.fog, { map: { value: null }, metresPerPixel: { value: 0 } }]),
      vertexShader,
      fragmentShader,
      fog: true,
      transparent: true,
      depthTest: false,
      depthWrite: false,
    });
    this.mesh = new THREE.Mesh(new THREE.InstancedBufferGeometry(), material);
    this.mesh.name = 'mesures-etiquettes';
    this.mesh.renderOrder = 12;
    this.mesh.frustumCulled = false;
    this.mesh.visible = false;
    // Placed by its attributes, never moved: no matrix to compose each frame.
    this.mesh.matrixAutoUpdate = false;
    this.#grow(16);
  }

  /** Draws these labels and no others; metresPerPixel is the view's at unit depth. */
  draw(labels: readonly PlacedLabel[], metresPerPixel: number): void {
    const atlas = this.atlas;
    atlas.ensureAll(labels);
    atlas.flush();
    if (labels.length > this.#capacity) this.#grow(labels.length);
    const c = this.#centres.array as Float32Array;
    const s = this.#sizes.array as Float32Array;
    const u = this.#uvs.array as Float32Array;
    // While the camera turns the same labels stay shown and only their centres move:
    // an attribute is uploaded only when a value in it changed.
    let centres = false;
    let sizes = labels.length !== this.#drawn;
    let uvs = sizes;
    const slot = _slot;
    for (let i = 0; i < labels.length; i++) {
      const l = labels[i];
      centres = write(c, i * 3, l.position.x) || centres;
      centres = write(c, i * 3 + 1, l.position.y) || centres;
      centres = write(c, i * 3 + 2, l.position.z) || centres;
      sizes = write(s, i * 2, l.largeur) || sizes;
      sizes = write(s, i * 2 + 1, l.hauteur) || sizes;
      atlas.slotInto(l.key, slot);
      uvs = write(u, i * 4, slot.u) || uvs;
      uvs = write(u, i * 4 + 1, slot.v) || uvs;
      uvs = write(u, i * 4 + 2, slot.w) || uvs;
      uvs = write(u, i * 4 + 3, slot.h) || uvs;
    }
    this.#drawn = labels.length;
    if (centres) upload(this.#centres, labels.length);
    if (sizes) upload(this.#sizes, labels.length);
    if (uvs) upload(this.#uvs, labels.length);
    const m = this.mesh.material;
    m.uniforms.map.value = atlas.texture;
    m.uniforms.metresPerPixel.value = metresPerPixel;
    this.mesh.geometry.instanceCount = labels.length;
    this.mesh.visible = labels.length > 0;
  }

  dispose(): void {
    this.mesh.removeFromParent();
    this.mesh.geometry.dispose();
    this.mesh.material.dispose();
    this.atlas.dispose();
  }

  #grow(count: number): void {
    this.#capacity = Math.max(count, this.#capacity * 2);
    this.#drawn = -1;
    // Bigger buffers come in a new geometry, so disposing the old one frees every buffer it had.
    this.mesh.geometry.dispose();
    const quad = new THREE.PlaneGeometry(1, 1);
    const g = new THREE.InstancedBufferGeometry();
    g.index = quad.index;
    g.setAttribute('position', quad.getAttribute('position'));
    g.setAttribute('uv', quad.getAttribute('uv'));
    g.instanceCount = 0;
    this.mesh.geometry = g;
    const attribute = (size: number) => new THREE.InstancedBufferAttribute(new Float32Array(this.#capacity * size), size).setUsage(THREE.DynamicDrawUsage);
    this.#centres = attribute(3);
    this.#sizes = attribute(2);
    this.#uvs = attribute(4);
    g.setAttribute('centre', this.#centres);
    g.setAttribute('size', this.#sizes);
    g.setAttribute('uvRect', this.#uvs);
  }
}
