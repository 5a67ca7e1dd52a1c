import * as THREE from 'three';
import { DARK_INK, LIGHT_INK } from '../viewLook';

// A ghost's translucent body: darker facing the viewer, brighter and more
// opaque at its rim, lit a little from above.

export const GHOST_OPACITY = 0.38;
const BODY_MIX = 0.45;
const RIM_MIX = 0.85;

const VERTEX = /* glsl */ `
#include <common>
#include <logdepthbuf_pars_vertex>
#ifdef GHOST_INSTANCES
attribute vec3 instanceBody;
attribute vec3 instanceRim;
#else
uniform vec3 corps;
uniform vec3 bord;
#endif
varying vec3 vNormal;
varying vec3 vView;
varying vec3 vUp;
varying vec3 vBody;
varying vec3 vRim;
void main() {
  vec4 local = vec4(position, 1.0);
  vec3 objectNormal = normal;
  #ifdef GHOST_INSTANCES
    // As three turns normals by an instance: scale undone, then the instance's turn.
    mat3 im = mat3(instanceMatrix);
    objectNormal /= vec3(dot(im[0], im[0]), dot(im[1], im[1]), dot(im[2], im[2]));
    objectNormal = im * objectNormal;
    local = instanceMatrix * local;
    vBody = instanceBody;
    vRim = instanceRim;
  #else
    vBody = corps;
    vRim = bord;
  #endif
  vec4 mv = modelViewMatrix * local;
  vNormal = normalMatrix * objectNormal;
  vView = -mv.xyz;
  vUp = normalize((viewMatrix * vec4(0.0, 1.0, 0.0, 0.0)).xyz);
  gl_Position = projectionMatrix * mv;
  #include <logdepthbuf_vertex>
}
`;

const FRAGMENT = /* glsl */ `
#include <common>
#include <logdepthbuf_pars_fragment>
uniform float opacite;
varying vec3 vNormal;
varying vec3 vView;
varying vec3 vUp;
varying vec3 vBody;
varying vec3 vRim;
void main() {
  #include <logdepthbuf_fragment>
  float k = 0.0;
  float top = 0.5;
  // A mesh without normals reads zero here: flat, no rim.
  if (length(vNormal) > 1e-6) {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(vView);
    if (dot(n, v) < 0.0) n = -n;
    float f = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    k = f * f;
    top = 0.5 + 0.5 * dot(n, vUp);
  }
  vec3 colour = mix(vBody * mix(0.72, 1.0, top), vRim, k);
  float alpha = clamp(opacite * mix(0.85, 2.0, k), 0.0, 1.0);
  gl_FragColor = vec4(colour, alpha);
  #include <colorspace_fragment>
}
`;

/** Body and rim colours: the ghost colour mixed towards the ink, in sRGB values. */
export function ghostTints(colour: string, lightBackground: boolean): { body: THREE.Color; rim: THREE.Color } {
  const ink = new THREE.Color(lightBackground ? LIGHT_INK : DARK_INK).getRGB({ r: 0, g: 0, b: 0 }, THREE.SRGBColorSpace);
  const ghost = new THREE.Color(colour).getRGB({ r: 0, g: 0, b: 0 }, THREE.SRGBColorSpace);
  const lerp = (p: number, q: number, t: number) => p + (q - p) * t;
  const mixed = (t: number) =>
    new THREE.Color().setRGB(lerp(ink.r, ghost.r, t), lerp(ink.g, ghost.g, t), lerp(ink.b, ghost.b, t), THREE.SRGBColorSpace);
  return { body: mixed(BODY_MIX), rim: mixed(RIM_MIX) };
}

export function ghostBodyMaterial(colour: string, lightBackground: boolean): THREE.ShaderMaterial {
  const { body, rim } = ghostTints(colour, lightBackground);
  const material = new THREE.ShaderMaterial({
    vertexShader: VERTEX,
    fragmentShader: FRAGMENT,
    uniforms: { corps: { value: body }, bord: { value: rim }, opacite: { value: GHOST_OPACITY } },
    transparent: true,
    depthWrite: false,
    side: THREE.DoubleSide,
  });
  material.name = 'fantome-corps';
  return material;
}

/** The body of many ghosts drawn as instances of one model, each tinted by its own attributes. */
export function ghostInstancesMaterial(): THREE.ShaderMaterial {
  const material = new THREE.ShaderMaterial({
    vertexShader: VERTEX,
    fragmentShader: FRAGMENT,
    defines: { GHOST_INSTANCES: '' },
    uniforms: { opacite: { value: GHOST_OPACITY } },
    transparent: true,
    depthWrite: false,
    side: THREE.DoubleSide,
  });
  material.name = 'fantome-corps';
  return material;
}

export function retintGhostBody(material: THREE.ShaderMaterial, colour: string, lightBackground: boolean): void {
  const { body, rim } = ghostTints(colour, lightBackground);
  (material.uniforms.corps.value as THREE.Color).copy(body);
  (material.uniforms.bord.value as THREE.Color).copy(rim);
}

/** Lays down the ghost's depth so its inner faces do not show through its body. */
export function ghostDepthMaterial(): THREE.MeshBasicMaterial {
  const material = new THREE.MeshBasicMaterial({ colorWrite: false, depthWrite: true, side: THREE.DoubleSide });
  material.name = 'fantome-profondeur';
  return material;
}
