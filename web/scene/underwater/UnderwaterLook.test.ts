import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { DAY_WATER, NIGHT_WATER, UnderwaterLook } from './UnderwaterLook';
import { spriteAlpha } from './particleSprite';

function setup() {
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0x0b0d11);
  const fog = new THREE.Fog(0x0b0d11, 800, 30_000);
  scene.fog = fog;
  const camera = new THREE.PerspectiveCamera();
  camera.position.set(0, -45, 0);
  scene.add(camera);
  const headlight = new THREE.DirectionalLight(0xffffff, 1.1);
  const hemisphere = new THREE.HemisphereLight(0x8fb2c9, 0x2a3a44, 0.55);
  const grains: number[] = [];
  const look = new UnderwaterLook(scene, camera, headlight, hemisphere, (g) => grains.push(g));
  return { scene, fog, camera, headlight, hemisphere, grains, look };
}

describe('UnderwaterLook', () => {
  it('installs the water look and puts every saved value back', () => {
    const { scene, fog, camera, headlight, hemisphere, grains, look } = setup();
    look.activer();
    expect(scene.fog).toBeInstanceOf(THREE.FogExp2);
    expect((scene.fog as THREE.FogExp2).density).toBeCloseTo(0.07113, 5);
    expect((scene.background as THREE.Color).getHex()).toBe(NIGHT_WATER);
    expect(headlight.intensity).toBe(0);
    expect(hemisphere.groundColor.getHex()).toBe(0x14110c);
    expect(look.lamps.map((l) => [l.light.parent, l.light.intensity, l.light.visible])).toEqual([
      [camera, expect.closeTo(88, 6), true],
      [camera, expect.closeTo(88, 6), true],
    ]);
    expect(look.neige!.visible).toBe(true);
    expect(look.neige!.geometry.getAttribute('position').count).toBe(5000);

    look.desactiver();
    expect(scene.fog).toBe(fog);
    expect((scene.background as THREE.Color).getHex()).toBe(0x0b0d11);
    expect([headlight.intensity, hemisphere.intensity, hemisphere.color.getHex(), hemisphere.groundColor.getHex()]).toEqual([1.1, 0.55, 0x8fb2c9, 0x2a3a44]);
    expect(look.lamps.every((l) => !l.light.visible)).toBe(true);
    expect(look.neige!.visible).toBe(false);
    expect(grains).toEqual([0.5, 0]);
  });

  it('brings daylight in towards exp(−depth/45) and follows the settings', () => {
    const { look, hemisphere } = setup();
    look.activer();
    for (let i = 0; i < 40; i++) look.majAnimation(0.25, 45, null);
    expect(look.jour).toBeCloseTo(Math.exp(-1), 3);
    const water = new THREE.Color(NIGHT_WATER).lerp(new THREE.Color(DAY_WATER), look.jour);
    expect(look.fog.color.getHex()).toBe(water.getHex());
    expect(hemisphere.color.getHex()).toBe(DAY_WATER);
    look.regler({ nuit: true, coneDeg: 70 });
    look.majAnimation(0.25, 45, null);
    expect(look.jour).toBeLessThan(Math.exp(-1));
    expect(look.lamps[0].light.intensity).toBeCloseTo(24.2, 1);
  });

  it('thickens the fog near the seabed with bottom turbidity', () => {
    const { look } = setup();
    look.regler({ turbiditeFond: true });
    look.activer();
    for (let i = 0; i < 40; i++) look.majAnimation(0.25, 100, 0);
    expect(look.clarte).toBeCloseTo(0.3, 3);
    expect(look.fog.density).toBeCloseTo(3.912 / (55 * 0.3), 3);
  });

  it('keeps a new background for the way back while active', () => {
    const { scene, fog, look } = setup();
    look.activer();
    look.holdBackground(0xf4f5f7);
    expect((scene.background as THREE.Color).getHex()).toBe(NIGHT_WATER);
    look.desactiver();
    expect((scene.background as THREE.Color).getHex()).toBe(0xf4f5f7);
    expect(fog.color.getHex()).toBe(0xf4f5f7);
  });

  it('removes lamps and particles when destroyed', () => {
    const { scene, camera, look } = setup();
    look.activer();
    look.detruire();
    expect(look.actif).toBe(false);
    expect(camera.children).toHaveLength(0);
    expect(scene.getObjectByName('neige')).toBeUndefined();
  });

  it.each([
    [0, 1],
    [0.25, 0.62],
    [0.6, 0.14],
    [0.8, 0.07],
    [1, 0],
  ])('particle sprite alpha at radius %s is %s', (r, a) => expect(spriteAlpha(r)).toBeCloseTo(a, 6));
});
