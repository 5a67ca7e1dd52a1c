import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { createEnuProjector } from '../../geo';
import type { DropLines, NoTerrainGrid } from '../grid';
import { ORIGIN, recording, sceneHarness, slope } from '../features/testing/sceneHarness';
import { noVehicles } from '../features/vehicleSide';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const scene = sceneHarness();
const projector = createEnuProjector(ORIGIN);

function routeTo<T extends object>(real: T, stand: T, names: readonly (keyof T & string)[]): void {
  for (const name of names) Object.assign(real, { [name]: (...a: unknown[]) => (stand[name] as (...b: unknown[]) => unknown)(...a) });
}

function noTerrainScene(layerless: THREE.Vector3[] = []) {
  const m = scene.make();
  let side = 1600;
  let visible = false;
  const grid = recording<NoTerrainGrid>({
    getCote: () => side,
    setCote: (value: number) => {
      side = value;
    },
    setVisible: (value: boolean) => {
      visible = value;
    },
  });
  const drops = recording<DropLines>({});
  // The scene's own grid and drop lines answer through the recordings.
  routeTo(m.drawn.grille, grid, ['getCote', 'setCote', 'setPas', 'setVisible', 'setEncre', 'setRatioPixels']);
  routeTo(m.drawn.chutes, drops, ['vider', 'placer', 'setEncre', 'setResolution']);
  m.vehicleSide = { ...noVehicles(), layerlessPositions: (p) => (p === projector ? layerless : []) };
  const fog = vi.spyOn(m, 'updateFog');
  return { m, grid, drops, fog, state: () => ({ visible, side, step: (grid.callsTo('setPas').at(-1) ?? [null])[0] }) };
}

describe('no-terrain mode', () => {
  it('shows a grid sized to the layer-less vehicles, with its own frame and a forced fog', () => {
    const { m, fog, state } = noTerrainScene([new THREE.Vector3(700, -30, -200)]);
    m.setSansTerrain({ projecteur: projector, pasM: 0 });
    expect(state()).toEqual({ visible: true, side: 1800, step: 100 });
    expect(fog).toHaveBeenCalledWith(expect.any(Number), true);
    expect(m.repere(null)).toEqual({ projector, exaggeration: 1, layer: null });
    expect(m.getStats().gridSpacingMeters).toBe(100);
  });

  it('does nothing when set again unchanged', () => {
    const { m, grid } = noTerrainScene();
    m.setSansTerrain({ projecteur: projector, pasM: 50 });
    const calls = grid.calls.length;
    m.setSansTerrain({ projecteur: projector, pasM: 50 });
    m.setSansTerrain(null);
    m.setSansTerrain(null);
    expect(grid.callsTo('setPas')).toHaveLength(1);
    expect(grid.calls.length).toBeGreaterThan(calls);
  });

  it('hides the grid and the layer-less frame while a terrain exists', async () => {
    const { m, state } = noTerrainScene();
    m.setSansTerrain({ projecteur: projector, pasM: 100 });
    m.addLayer('site', slope, ORIGIN);
    expect(state().visible).toBe(false);
    expect(m.repere(null)).toBeNull();
    m.removeLayer('site');
    await Promise.resolve();
    expect(state().visible).toBe(true);
  });

  it('grows with the positions drawn on it, at most every 150 ms, and refreshes the fog', () => {
    const { m, fog, state } = noTerrainScene();
    m.setSansTerrain({ projecteur: projector, pasM: 100 });
    // What the vehicle pass places in the no-terrain frame each frame.
    const drawn: { x: number; y: number; z: number }[] = [];
    m.vehicles.runPass = () => {
      m.vehicles.positionsSurGrille.splice(0, Infinity, ...drawn);
    };
    scene.frame(200);
    fog.mockClear();
    drawn.push({ x: 10, y: -5, z: -1040 });
    scene.frame(150);
    expect(state().side).toBe(2600);
    expect(fog).toHaveBeenCalledWith(expect.any(Number), true);
    drawn.splice(0, 1, { x: 0, y: 0, z: 1200 });
    scene.frame(50);
    expect(state().side).toBe(2600);
    scene.frame(100);
    expect(state().side).toBe(3000);
  });

  it('frames the grid and the vehicles below it when there is no terrain', () => {
    const { m } = noTerrainScene([new THREE.Vector3(1500, -50, 0), new THREE.Vector3(-20, 30, 10)]);
    m.setSansTerrain({ projecteur: projector, pasM: 100 });
    const box = m.terrain.hooks.noTerrainBox()!;
    expect(box.min.toArray()).toEqual([-1900, -50, -1900]);
    expect(box.max.toArray()).toEqual([1900, 0, 1900]);
    expect(m.sceneSphere()!.radius).toBeCloseTo(box.getBoundingSphere(new THREE.Sphere()).radius, 9);
    const before = m.camera.position.clone();
    m.fitAll();
    expect(m.camera.position.distanceTo(before)).toBeGreaterThan(1);
  });

  it('empties the drop lines and hides the grid when it goes off', () => {
    const { m, drops, state } = noTerrainScene();
    m.setSansTerrain({ projecteur: projector, pasM: 100 });
    m.setSansTerrain(null);
    expect(drops.callsTo('vider')).toHaveLength(1);
    expect(state().visible).toBe(false);
    expect(m.repere(null)).toBeNull();
    expect(m.terrain.hooks.noTerrainBox()).toBeNull();
  });
});
