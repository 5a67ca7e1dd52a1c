import * as THREE from 'three';
import { biasWrittenDepth } from './depthBias';
import { DEFAULT_WATER_COLOR, waterTints } from './waterTints';

const vertexShader = /* glsl */ `
uniform float seaLevel;
uniform float bottomElevation;
uniform float verticalExaggeration;
varying float vDepthFraction;
#include <common>
#include <fog_pars_vertex>
#include <logdepthbuf_pars_vertex>
void main() {
  // Geometry keeps true heights; the drawing stretches them about sea level.
  vDepthFraction = clamp((seaLevel - position.y) / max(seaLevel - bottomElevation, 1e-6), 0.0, 1.0);
  vec3 drawn = vec3(position.x, seaLevel + (position.y - seaLevel) * verticalExaggeration, position.z);
  vec4 mvPosition = modelViewMatrix * vec4(drawn, 1.0);
  gl_Position = projectionMatrix * mvPosition;
  #include <logdepthbuf_vertex>
  #include <fog_vertex>
}
`;

const fragmentShader = /* glsl */ `
uniform vec3 baseColor;
uniform vec3 shallowColor;
uniform vec3 deepColor;
uniform float depthGradientEnabled;
uniform float opacity;
varying float vDepthFraction;
#include <common>
#include <fog_pars_fragment>
#include <logdepthbuf_pars_fragment>
void main() {
  #include <logdepthbuf_fragment>
  vec3 colour = depthGradientEnabled > 0.5 ? mix(shallowColor, deepColor, vDepthFraction) : baseColor;
  gl_FragColor = vec4(colour, opacity);
  #include <colorspace_fragment>
  #include <fog_fragment>
}
`;

/** The unlit, translucent material of a sea's surface and walls, shaded by depth. */
export class SeaMaterial extends THREE.ShaderMaterial {
  constructor() {
    const { shallow, deep } = waterTints(DEFAULT_WATER_COLOR);
    super({
      name: 'mer',
      uniforms: THREE.UniformsUtils.merge([
        THREE.UniformsLib.fog,
        {
          seaLevel: { value: 0 },
          bottomElevation: { value: 0 },
          verticalExaggeration: { value: 1 },
          depthGradientEnabled: { value: 1 },
          baseColor: { value: new THREE.Color(DEFAULT_WATER_COLOR) },
          shallowColor: { value: shallow },
          deepColor: { value: deep },
          opacity: { value: 0.22 },
        },
      ]),
      vertexShader,
      fragmentShader,
      transparent: true,
      depthWrite: false,
      depthTest: true,
      side: THREE.DoubleSide,
      fog: true,
      polygonOffset: true,
      polygonOffsetFactor: -2,
      polygonOffsetUnits: -2,
    });
    this.onBeforeCompile = (shader) => biasWrittenDepth(shader);
  }

  setDepthGradient(on: boolean): void {
    this.uniforms.depthGradientEnabled.value = on ? 1 : 0;
  }

  setVerticalExaggeration(factor: number): void {
    this.uniforms.verticalExaggeration.value = factor;
  }

  setSeaLevelAndBottom(seaLevel: number, bottom: number): void {
    this.uniforms.seaLevel.value = seaLevel;
    this.uniforms.bottomElevation.value = bottom;
  }

  setWaterColor(colour: THREE.ColorRepresentation): void {
    const { shallow, deep } = waterTints(colour);
    (this.uniforms.baseColor.value as THREE.Color).set(colour);
    (this.uniforms.shallowColor.value as THREE.Color).copy(shallow);
    (this.uniforms.deepColor.value as THREE.Color).copy(deep);
  }

  setOpacity(opacity: number): void {
    this.uniforms.opacity.value = opacity;
    this.opacity = opacity;
  }
}
