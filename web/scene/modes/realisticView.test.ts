import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import type { UnderwaterLookParts } from '../underwater/realisticParts';
import { ORIGIN, sceneHarness, slope } from '../features/testing/sceneHarness';
import { noVehicles } from '../features/vehicleSide';
import type { SceneManager } from '../SceneManager';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const made = vi.hoisted(() => ({
  looks: [] as { parts: unknown; active: boolean; regler: unknown[]; animer: unknown[][] }[],
  passes: [] as { mesurer: unknown[][]; regler: unknown[]; detruit: boolean }[],
}));

vi.mock('../underwater/realisticParts', async (importOriginal) => {
  const real = await importOriginal<typeof import('../underwater/realisticParts')>();
  return {
    ...real,
    createUnderwaterLook: (parts: unknown) => {
      const look = { parts, active: false, regler: [] as unknown[], animer: [] as unknown[][] };
      made.looks.push(look);
      return {
        get actif() {
          return look.active;
        },
        activer: () => {
          look.active = true;
        },
        desactiver: () => {
          look.active = false;
        },
        regler: (s: unknown) => look.regler.push(s),
        majAnimation: (...a: unknown[]) => look.animer.push(a),
        detruire() {},
      };
    },
    createLensPass: () => {
      const pass = { mesurer: [] as unknown[][], regler: [] as unknown[], detruit: false };
      made.passes.push(pass);
      return {
        mesurer: (...a: unknown[]) => pass.mesurer.push(a),
        regler: (s: unknown) => pass.regler.push(s),
        rendre() {},
        detruire: () => {
          pass.detruit = true;
        },
      };
    },
  };
});

const scene = sceneHarness();

function fresh(): SceneManager {
  made.looks.length = 0;
  made.passes.length = 0;
  return scene.make();
}

// The slope is a 640 m square centred on the origin, falling 0.1 m a metre to the east.
const seabed = (x: number) => -100 - 0.1 * (x + 320);

describe('realistic view', () => {
  it('goes down to the seabed under the target, looking along it from 6 m above', () => {
    const m = fresh();
    m.addLayer('site', slope, ORIGIN);
    m.setLayerExaggeration('site', 2);
    m.setCameraPose({ x: 100, y: 500, z: 600 }, { x: 100, y: -200, z: 100 });
    const trueY = m.sonderRelief(100, 100)!;
    expect(trueY).toBeCloseTo(seabed(100), 1);
    m.setAbysse(true);
    // Horizontal direction camera → target is (0, 0, −1).
    const s = new THREE.Vector3(100, trueY * 2, 100);
    expect(m.camera.position.distanceTo(s.clone().add(new THREE.Vector3(0, 6, 14)))).toBeLessThan(1e-3);
    expect(m.controls.target.distanceTo(s.clone().add(new THREE.Vector3(0, 2.7, -14)))).toBeLessThan(1e-3);
    expect([m.camera.near, m.camera.far]).toEqual([0.1, 4000]);
    expect(m.abysse.active).toBe(true);
    expect(m.passeAbysse).not.toBeNull();
    expect(made.passes[0].mesurer.at(-1)).toEqual([1000, 600, 1]);
  });

  it('activates the look without moving the camera when no terrain is visible', () => {
    const m = fresh();
    m.addLayer('site', slope, ORIGIN);
    m.setLayerVisible('site', false);
    const pose = [m.camera.position.clone(), m.controls.target.clone(), m.camera.near];
    m.setAbysse(true);
    expect(m.abysse.active).toBe(true);
    expect([m.camera.position, m.controls.target, m.camera.near]).toEqual(pose);
  });

  it('makes its look and lens pass once, and keeps them when switched off', () => {
    const m = fresh();
    m.setAbysse(true);
    m.setAbysse(false);
    expect(m.abysse.active).toBe(false);
    expect(m.passeAbysse).toBeNull();
    expect(made.passes[0].detruit).toBe(false);
    m.setAbysse(true);
    expect([made.looks.length, made.passes.length]).toEqual([1, 1]);
    const parts = made.looks[0].parts as UnderwaterLookParts;
    expect([parts.scene, parts.camera, parts.headlight, parts.hemisphere]).toEqual([m.scene, m.camera, m.headlight, m.hemisphereLight]);
    m.dispose();
    expect(made.passes[0].detruit).toBe(true);
  });

  it('hands its grain to every terrain material and to the context surface', () => {
    const m = fresh();
    m.addLayer('a', slope, ORIGIN);
    m.addLayer('b', slope, ORIGIN);
    const context = vi.spyOn(m.gebcoContext, 'setGrain');
    m.setAbysse(true);
    (made.looks[0].parts as UnderwaterLookParts).setGrain(0.35);
    for (const id of ['a', 'b']) expect(m.terrain.layers.get(id)!.material.terrainUniforms.grain.value).toBe(0.35);
    expect(context).toHaveBeenCalledWith(0.35);
  });

  it('sends gain and lens to the pass and the rest to the look, also when set before first use', () => {
    const m = fresh();
    m.reglerAbysse({ visibilite: 12, gain: 1.5 });
    m.setAbysse(true);
    expect(made.looks[0].regler).toEqual([{ visibilite: 12 }]);
    expect(made.passes[0].regler).toEqual([{ gain: 1.5 }]);
    m.reglerAbysse({ objectif: 2, nuit: true, coneDeg: 40 });
    expect(made.passes[0].regler.at(-1)).toEqual({ objectif: 2 });
    expect(made.looks[0].regler.at(-1)).toEqual({ nuit: true, coneDeg: 40 });
  });

  it('animates with the camera depth in the reference layer exaggeration and the cockpit altitude', () => {
    const m = fresh();
    m.addLayer('first', slope, ORIGIN);
    m.addLayer('ref', slope, ORIGIN);
    m.setLayerExaggeration('first', 2);
    m.setLayerExaggeration('ref', 4);
    m.vehicleSide = { ...noVehicles(), cockpitAltitude: () => 3.5 };
    m.setAbysse(true);
    // The orbit step runs first in a frame, so depth is read from where the camera ends.
    m.setCameraPose({ x: 0, y: -400, z: 100 }, { x: 0, y: -450, z: 0 });
    scene.frame(100);
    const [dt, depth, altitude] = made.looks[0].animer.at(-1) as number[];
    expect([dt, altitude]).toEqual([0.1, 3.5]);
    expect(depth).toBeCloseTo(-m.camera.position.y / 2, 9);
    expect(depth).toBeGreaterThan(150);
    m.setGebcoReferenceLayer('ref');
    scene.frame(100);
    expect(made.looks[0].animer.at(-1)![1]).toBeCloseTo(-m.camera.position.y / 4, 9);
    m.setCameraPose({ x: 0, y: 50, z: 100 }, { x: 0, y: 0, z: 0 });
    scene.frame(100);
    expect(made.looks[0].animer.at(-1)![1]).toBe(0);
    m.setAbysse(false);
    const count = made.looks[0].animer.length;
    scene.frame(100);
    expect(made.looks[0].animer).toHaveLength(count);
  });
});
