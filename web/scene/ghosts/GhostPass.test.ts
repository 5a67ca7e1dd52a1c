import { readFileSync } from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import type { VehicleState } from '../../fleet';
import { projectToScreen, viewDepth } from '../features/vehicles';
import { createEnuProjector } from '../../geo';
import { ModelAssetCache } from '../models';
import { VehicleFleetLayer, vehicleDisplaySize } from '../vehicles';
import { GHOST_STATE_FAILED } from './ghostFrame';
import { GhostPass, type GhostScreenEntry, type GhostSetting } from './GhostPass';
import { GhostRenderer } from './GhostRenderer';
import type { RegisteredVehicle } from './ghostLending';
import { vehicleGhostParts } from './vehicleGhostParts';

const resources = path.resolve(__dirname, '../../..');
const fromDisk = async (file: string) => new Uint8Array(readFileSync(path.join(resources, file)));
const ORIGIN = { lon: 5, lat: 43, elevation: 0 };
const projector = createEnuProjector(ORIGIN);

/** A replay state at scene (x, z), depth d, replay time t. */
function state(x: number, z: number, d: number, t: number): VehicleState {
  const g = projector.toGeodetic(x, -z, 0);
  return { vehicleId: 'v', timestamp: t, positionTimestamp: t, lat: g.lat, lon: g.lon, depth: d, hasDepth: true, headingDeg: 90, pitchDeg: null, rollDeg: null, speedKn: null, source: 'replay' };
}

async function scene() {
  const cache = new ModelAssetCache();
  const fleet = new VehicleFleetLayer({ cache, readResource: fromDisk, warn: vi.fn() });
  // A registered ROV wearing its own model (the vessel's file under another key).
  await cache.ensureAssetLoaded('asset:hull', 'glb', await fromDisk('resources/boat.glb'));
  fleet.ensurePresent('rov-1', 'rov');
  fleet.setModel('rov-1', 'asset:hull', 'rov');
  fleet.setDisplaySize('rov-1', 12);
  const renderer = new GhostRenderer(vehicleGhostParts(cache, fleet));
  const camera = new THREE.PerspectiveCamera(50, 2, 0.5, 10_000);
  camera.position.set(0, 200, 400);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  const settings = new Map<string, GhostSetting>();
  const screen = new Map<string, GhostScreenEntry>();
  const onGrid: { x: number; y: number; z: number }[] = [];
  const log = vi.fn();
  let vehicles: RegisteredVehicle[] = [{ id: 'rov-1', type: 'rov', colour: ' #FF8800 ' }];
  const pass = new GhostPass({
    renderer,
    settings,
    screen,
    onGrid,
    frame: (layerId) => (layerId === 'gone' ? null : { projector, exaggeration: layerId === null ? 1 : 3 }),
    vehicles: () => vehicles,
    lends: (id) => ({ cle: fleet.cleModele(id), taille: fleet.getRenderer(id)?.getDisplaySize() ?? null }),
    displaySize: vehicleDisplaySize,
    view: () => ({ camera, width: 800, height: 400, offset: { x: 0, y: 0 } }),
    project: projectToScreen,
    depth: viewDepth,
    log,
  });
  const setVehicles = (v: RegisteredVehicle[]) => (vehicles = v);
  return { cache, fleet, renderer, settings, screen, onGrid, log, pass, setVehicles };
}

const ghost = (over: Partial<GhostSetting> = {}): GhostSetting => ({
  nom: 'ROV 1 · Dive 3',
  couleur: '#ff8800',
  type: 'rov',
  layerId: null,
  etat: () => state(10, 20, 30, 1000),
  ...over,
});

/** The drawn ghost bodies, instanced or not: the node's hidden placeholder counts in a plain box. */
function bodyBox(group: THREE.Object3D): THREE.Box3 {
  group.updateMatrixWorld(true);
  const box = new THREE.Box3();
  const instance = new THREE.Matrix4();
  group.traverse((o) => {
    const mesh = o as THREE.InstancedMesh;
    if (!mesh.isMesh || (mesh.material as THREE.Material).name !== 'fantome-corps' || !mesh.visible) return;
    if (!mesh.isInstancedMesh) return void box.expandByObject(o, true);
    mesh.geometry.computeBoundingBox();
    for (let i = 0; i < mesh.count; i++) {
      mesh.getMatrixAt(i, instance);
      box.union(mesh.geometry.boundingBox!.clone().applyMatrix4(instance.premultiply(mesh.matrixWorld)));
    }
  });
  return box;
}

/** Lets what the pass started settle (the built-in models load from disk). */
const settle = () => new Promise((resolve) => setTimeout(resolve, 50));

/** Waits for a ghost to wear a model: a built-in one loads from disk, slower on a loaded machine. */
const dressed = (s: { renderer: GhostRenderer }, id: string, key: string) =>
  vi.waitFor(() => expect(s.renderer.cleModele(id)).toBe(key), { timeout: 10_000, interval: 5 });

describe('GhostPass', () => {
  it.each([
    ['one vehicle of its type and colour lends its model', [{ id: 'rov-1', type: 'rov', colour: ' #FF8800 ' }], 'asset:hull', 12],
    ['two matches lend nothing: the built-in model', [
      { id: 'rov-1', type: 'rov', colour: '#ff8800' },
      { id: 'rov-2', type: 'rov', colour: '#ff8800' },
    ], '__builtin__:rov', 8],
    ['a vessel of that colour lends nothing', [{ id: 'rov-1', type: 'vessel', colour: '#ff8800' }], '__builtin__:rov', 8],
  ])('%s', async (_name, vehicles, key, size) => {
    const s = await scene();
    s.setVehicles(vehicles);
    s.settings.set('g', ghost());
    s.pass.run(0);
    await dressed(s, 'g', key);
    s.pass.run(16);
    const hull = s.renderer.coque('g')!;
    expect(hull.root.visible).toBe(true);
    // Sized as the lender (or the type), whatever the model's own size.
    const extent = bodyBox(s.renderer.group).getSize(new THREE.Vector3());
    expect(Math.max(extent.x, extent.y, extent.z)).toBeCloseTo(size, 0);
    s.renderer.dispose();
  });

  it('places ghosts from their replay state, hides a failing one and reports the placed ones sorted by key', async () => {
    const s = await scene();
    const error = new Error('replay closed');
    s.settings.set('z', ghost({ layerId: 'bowl', etat: () => state(-50, 0, 40, 1000) }));
    s.settings.set('a', ghost({ nom: 'A', etat: () => state(10, 20, 30, 1000) }));
    s.settings.set('broken', ghost({ etat: () => { throw error; } }));
    s.settings.set('far', ghost({ layerId: 'gone' }));
    s.pass.run(0);
    await settle();
    s.pass.run(16);
    expect([...s.screen.keys()]).toEqual(['a', 'z']);
    expect(s.screen.get('a')).toMatchObject({ nom: 'A', couleur: '#ff8800', type: 'rov' });
    expect(s.screen.get('a')!.taillePx).toBeGreaterThan(2);
    // True heights on the grid; drawn three times deeper on the layer.
    expect(s.onGrid).toContainEqual({ x: expect.closeTo(10, 3), y: expect.closeTo(-30, 3), z: expect.closeTo(20, 3) });
    expect(s.onGrid.every((p) => Math.abs(p.x + 50) > 1)).toBe(true);
    expect(s.renderer.coque('z')!.root.position.y).toBeCloseTo(-120, 1);
    expect(s.renderer.coque('broken')!.root.visible).toBe(false);
    expect(s.renderer.coque('far')!.root.visible).toBe(false);
    expect(s.log).toHaveBeenCalledWith(GHOST_STATE_FAILED, error);
    s.renderer.dispose();
  });

  it('grows the dotted track with the replay and sets its dashes from the screen', async () => {
    const s = await scene();
    let t = 1000;
    let x = 0;
    s.settings.set('g', ghost({ etat: () => state(x, 0, 30, t) }));
    for (let frame = 0; frame < 6; frame++, t += 1000, x += 10) s.pass.run(frame * 200);
    const track = s.renderer.etatTrainee('g')!;
    expect(track).toMatchObject({ segments: 5, visible: true });
    // About 0.9 px per metre at 450 m through a 50° lens on 400 px.
    expect(track.dashScale).toBeGreaterThan(0.5);
    expect(track.dashScale).toBeLessThan(1.5);
    s.renderer.dispose();
  });

  it('drops the ghosts no longer set and releases their models; another type dresses again', async () => {
    const s = await scene();
    s.settings.set('g', ghost());
    s.settings.set('h', ghost({ couleur: '#00ff00' }));
    s.pass.run(0);
    await dressed(s, 'h', '__builtin__:rov');
    s.pass.run(16);
    s.settings.set('h', ghost({ couleur: '#00ff00', type: 'vessel' }));
    s.pass.run(32);
    await dressed(s, 'h', '__builtin__:vessel');
    s.pass.run(48);
    // The replaced built-in model had no other user.
    expect(s.cache.isAssetLoaded('__builtin__:rov')).toBe(false);
    s.settings.delete('g');
    s.pass.run(64);
    expect(s.renderer.ids()).toEqual(['h']);
    expect(s.screen.has('g')).toBe(false);
    // The lender still wears its model.
    expect(s.cache.isAssetLoaded('asset:hull')).toBe(true);
    s.pass.retirer('h');
    expect(s.renderer.ids()).toEqual([]);
    expect(s.cache.isAssetLoaded('__builtin__:vessel')).toBe(false);
    s.renderer.dispose();
  });
});
