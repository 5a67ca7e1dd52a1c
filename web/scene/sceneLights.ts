import * as THREE from 'three';

export type LightMode = 'headlight' | 'fixed';

const FIXED_LIGHT_DISTANCE = 10_000;
const DEG = Math.PI / 180;

/** The hemisphere light, the headlight riding the camera and the fixed sun; one of the two lights at a time. */
export class SceneLights {
  readonly hemisphereLight = new THREE.HemisphereLight(0x8fb2c9, 0x2a3a44, 0.55);
  readonly headlight = new THREE.DirectionalLight(0xffffff, 1.1);
  readonly fixedLight = new THREE.DirectionalLight(0xffffff, 0);
  lightMode: LightMode = 'headlight';
  headlightIntensity = 1.1;
  fixedLightIntensity = 1.1;

  constructor(scene: THREE.Scene, camera: THREE.PerspectiveCamera) {
    scene.add(this.hemisphereLight);
    // Aimed one metre ahead along the view axis; the camera is in the scene so the light is drawn.
    this.headlight.position.set(0, 0, 0);
    this.headlight.target.position.set(0, 0, -1);
    camera.add(this.headlight, this.headlight.target);
    scene.add(camera);
    this.fixedLight.target.position.set(0, 0, 0);
    scene.add(this.fixedLight, this.fixedLight.target);
    this.setFixedLightAngles(45, 45);
  }

  setAmbientIntensity(value: number): void {
    this.hemisphereLight.intensity = value;
  }

  setLightMode(mode: LightMode): void {
    this.lightMode = mode;
    this.headlight.intensity = mode === 'headlight' ? this.headlightIntensity : 0;
    this.fixedLight.intensity = mode === 'fixed' ? this.fixedLightIntensity : 0;
  }

  setHeadlightIntensity(value: number): void {
    this.headlightIntensity = value;
    if (this.lightMode === 'headlight') this.headlight.intensity = value;
  }

  setFixedLightIntensity(value: number): void {
    this.fixedLightIntensity = value;
    if (this.lightMode === 'fixed') this.fixedLight.intensity = value;
  }

  setFixedLightAngles(azimuthDeg: number, elevationDeg: number): void {
    const az = azimuthDeg * DEG;
    const el = elevationDeg * DEG;
    this.fixedLight.position.set(
      FIXED_LIGHT_DISTANCE * Math.cos(el) * Math.sin(az),
      FIXED_LIGHT_DISTANCE * Math.sin(el),
      FIXED_LIGHT_DISTANCE * Math.cos(el) * Math.cos(az),
    );
  }

  /** The light the current mode draws with. */
  activeLight(): THREE.DirectionalLight {
    return this.lightMode === 'headlight' ? this.headlight : this.fixedLight;
  }
}
