import { describe, expect, it } from 'vitest';
import * as THREE from 'three';
import { texturesToUpload } from './texturesToUpload';

describe('texturesToUpload', () => {
  it('finds map and uniform textures that hold new data, once each', () => {
    const fresh = new THREE.DataTexture(new Uint8Array(4), 1, 1);
    fresh.needsUpdate = true;
    const uploaded = new THREE.DataTexture(new Uint8Array(4), 1, 1);
    uploaded.needsUpdate = true;
    const empty = new THREE.Texture();
    const target = new THREE.WebGLRenderTarget(1, 1).texture;
    target.version = 1;
    const uniform = new THREE.DataTexture(new Uint8Array(4), 1, 1);
    uniform.needsUpdate = true;

    const scene = new THREE.Scene();
    const box = new THREE.BoxGeometry();
    scene.add(new THREE.Mesh(box, new THREE.MeshStandardMaterial({ map: fresh, normalMap: uploaded })));
    scene.add(new THREE.Mesh(box, [new THREE.MeshBasicMaterial({ map: fresh }), new THREE.MeshBasicMaterial({ map: empty })]));
    scene.add(new THREE.Mesh(box, new THREE.ShaderMaterial({ uniforms: { a: { value: uniform }, b: { value: target }, c: { value: 1 } } })));

    const versions = new Map<THREE.Texture, number>([[uploaded, uploaded.version]]);
    expect(texturesToUpload(scene, (t) => versions.get(t))).toEqual([fresh, uniform]);
  });
});
