import * as THREE from 'three';
import { LabelAtlas } from './labelAtlas';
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

export class LabelBatch {
  readonly mesh: THREE.Mesh<THREE.InstancedBufferGeometry, THREE.ShaderMaterial>;
  readonly atlas = new LabelAtlas();
  #capacity = 0;
  #centres!: THREE.InstancedBufferAttribute;
  #sizes!: THREE.InstancedBufferAttribute;
  #uvs!: THREE.InstancedBufferAttribute;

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
    labels.forEach((l, i) => {
      c[i * 3] = l.position.x;
      c[i * 3 + 1] = l.position.y;
      c[i * 3 + 2] = l.position.z;
      s[i * 2] = l.largeur;
      s[i * 2 + 1] = l.hauteur;
      const slot = atlas.slot(l.key);
      u[i * 4] = slot.u;
      u[i * 4 + 1] = slot.v;
      u[i * 4 + 2] = slot.w;
      u[i * 4 + 3] = slot.h;
    });
    for (const a of [this.#centres, this.#sizes, this.#uvs]) {
      a.clearUpdateRanges();
      a.addUpdateRange(0, labels.length * a.itemSize);
      a.needsUpdate = true;
    }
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
