import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import type { VehicleState } from '../../../fleet';
import type { EnuProjector } from '../../../geo';
import { ModelAssetCache } from '../../models';
import { DropLines } from '../../grid';
import { VehicleFleetLayer } from '../../vehicles/VehicleFleetLayer';
import { corridorHalfWidth } from './corridorPainter';
import { PROVIDER_FAILED } from './providerStates';
import { SceneVehicles, type VehicleSceneHost } from './SceneVehicles';

// Scene x = lon, y = elevation, z = −lat: enough to follow where things go.
const flat = { toSceneLocal: (lon: number, lat: number, elevation: number) => [lon, elevation, -lat] } as unknown as EnuProjector;

const state = (over: Partial<VehicleState> = {}): VehicleState => ({
  vehicleId: 'rov',
  timestamp: 10_000,
  lat: 0,
  lon: 0,
  depth: 20,
  hasDepth: true,
  headingDeg: 0,
  pitchDeg: null,
  rollDeg: null,
  speedKn: null,
  source: 'GGA',
  ...over,
});

function setup(options: { seabed?: number | null; sight?: () => THREE.Object3D[] } = {}) {
  const cones = { group: new THREE.Group(), dispose: vi.fn(), show: vi.fn(), hide: vi.fn(), remove: vi.fn() };
  const fleet = new VehicleFleetLayer({ cache: new ModelAssetCache(), readResource: () => Promise.reject(new Error('none')), warn: () => {} });
  const camera = new THREE.PerspectiveCamera(50, 1000 / 900, 0.5, 200_000);
  const controls = { enabled: true, target: new THREE.Vector3(), update: vi.fn() };
  const log = vi.fn();
  const layers = new Map([['L', { projector: flat, exaggeration: 2, layer: null }]]);
  const host: VehicleSceneHost = {
    scene: new THREE.Scene(),
    camera,
    controls: controls as unknown as VehicleSceneHost['controls'],
    fleet,
    cones: () => cones,
    dropLines: Object.assign(new DropLines(), { placer: vi.fn() }),
    raycaster: new THREE.Raycaster(),
    repere: (id) => (id === null ? null : (layers.get(id) ?? null)),
    sonderRelief: () => (options.seabed === undefined ? -40 : options.seabed),
    sightMeshes: options.sight ?? (() => []),
    view: () => ({ width: 1000, height: 900, offset: { x: 0, y: 0 } }),
    cockpitChanged: vi.fn(),
    wallClock: () => 10_000,
    log,
  };
  const v = new SceneVehicles(host);
  return { v, host, fleet, camera, controls, log, layers };
}

function addOnLayer(v: SceneVehicles, id: string, provider: () => VehicleState | null) {
  v.addVehicleRenderEntry(id, 'rov');
  v.setVehicleLayer(id, 'L');
  v.setVehicleStateProvider(id, provider);
}

describe('SceneVehicles', () => {
  it('places a vehicle at its state, exaggerated, and hides it without a state or a frame', () => {
    const { v, fleet } = setup();
    let s: VehicleState | null = state({ lon: 10, lat: 5 });
    addOnLayer(v, 'rov', () => s);
    v.runPass(1000, 0.016);
    const node = fleet.getRenderer('rov')!;
    expect(node.root.visible).toBe(true);
    expect(node.root.position.toArray()).toEqual([10, -40, -5]);
    s = null;
    v.runPass(1016, 0.016);
    expect(node.root.visible).toBe(false);
    s = state();
    v.setVehicleLayer('rov', null);
    v.runPass(1032, 0.016);
    expect(node.root.visible).toBe(false);
  });

  it('places an unchanged state again when the exaggeration or the projector changes', () => {
    const { v, fleet, layers } = setup();
    const s = state({ lon: 10, lat: 5 });
    addOnLayer(v, 'rov', () => s);
    const at = () => {
      v.runPass(1000, 0.016);
      fleet.getRenderer('rov')!.root.updateMatrixWorld();
      return new THREE.Vector3().setFromMatrixPosition(fleet.getRenderer('rov')!.root.matrixWorld).toArray();
    };
    expect(at()).toEqual([10, -40, -5]);
    layers.set('L', { projector: flat, exaggeration: 4, layer: null });
    expect(at()).toEqual([10, -80, -5]);
    const shifted = { toSceneLocal: (lon: number, lat: number, elevation: number) => [lon + 1, elevation, -lat] } as unknown as EnuProjector;
    layers.set('L', { projector: shifted, exaggeration: 4, layer: null });
    expect(at()).toEqual([11, -80, -5]);
    expect(v.drawnPosition('rov')!.toArray()).toEqual([11, -80, -5]);
  });

  it('keeps the trail through a frame without a state and hides it with the vehicle', () => {
    const { v, fleet } = setup();
    let s: VehicleState | null = null;
    let lon = 0;
    addOnLayer(v, 'rov', () => s && { ...s, lon: (lon += 1) });
    s = state();
    for (let t = 0; t < 3; t++) v.runPass(1000 + t * 600, 0.016);
    const trail = fleet.group.children.find((o) => (o as THREE.LineSegments).isLineSegments)!;
    expect(trail.visible).toBe(true);
    s = null;
    v.runPass(3000, 0.016);
    expect([fleet.getRenderer('rov')!.root.visible, trail.visible]).toEqual([false, true]);
    v.setVehicleVisible('rov', false);
    expect(trail.visible).toBe(false);
  });

  it('leaves hidden vehicles and null states out of the states it reads', () => {
    const { v } = setup();
    addOnLayer(v, 'a', () => state({ vehicleId: 'a' }));
    addOnLayer(v, 'b', () => state({ vehicleId: 'b' }));
    addOnLayer(v, 'c', () => null);
    v.setVehicleVisible('b', false);
    expect([...v.lireEtatsEngins().keys()]).toEqual(['a']);
    expect([...v.lireEtatsEngins(true).keys()]).toEqual(['a', 'b']);
  });

  it('hides only the vehicle whose provider throws, says so once, and recovers', () => {
    const { v, fleet, log } = setup();
    let fail = true;
    addOnLayer(v, 'bad', () => {
      if (fail) throw new Error('socket gone');
      return state();
    });
    let lon = 0;
    addOnLayer(v, 'good', () => state({ lon: (lon += 1) }));
    v.runPass(1000, 0.016);
    v.runPass(1016, 0.016);
    expect(fleet.getRenderer('bad')!.root.visible).toBe(false);
    expect(fleet.getRenderer('good')!.root.position.x).toBe(2);
    expect(log).toHaveBeenCalledTimes(1);
    expect(log).toHaveBeenCalledWith(PROVIDER_FAILED, expect.any(Error));
    fail = false;
    v.runPass(1032, 0.016);
    expect(fleet.getRenderer('bad')!.root.visible).toBe(true);
    fail = true;
    v.runPass(1048, 0.016);
    expect(log).toHaveBeenCalledTimes(2);
  });

  it('detaches vehicles from a removed layer and drops their trail and route', () => {
    const { v, fleet } = setup();
    let t = 0;
    addOnLayer(v, 'rov', () => state({ lon: t, timestamp: 10_000 }));
    for (t = 0; t < 3; t++) v.runPass(1000 + t * 600, 0.016);
    v.setSimulatorRoute('rov', [{ x: 0, y: 0, z: 0 }, { x: 5, y: 0, z: 0 }], false);
    expect(v.lireTrainee('rov')).toHaveLength(3);
    v.layerRemoved('L');
    expect(v.vehicleLayerIds.get('rov')).toBeNull();
    expect(v.lireTrainee('rov')).toHaveLength(0);
    v.runPass(5000, 0.016);
    expect(fleet.getRenderer('rov')!.root.visible).toBe(false);
  });

  it('keeps a followed vehicle under the orbit target with the camera offset', () => {
    const { v, camera, controls } = setup();
    let lon = 0;
    addOnLayer(v, 'rov', () => state({ lon }));
    camera.position.set(0, 100, 100);
    v.setFollowVehicle('rov');
    v.runPass(1000, 0.016);
    lon = 30;
    v.runPass(1016, 0.016);
    expect(controls.target.toArray()).toEqual([30, -40, 0]);
    expect(camera.position.clone().sub(controls.target).toArray()).toEqual([0, 100, 100].map((n) => expect.closeTo(n, 9)));
  });

  it('gives label positions and hides a body under 2 px, keeping its label', () => {
    const { v, fleet, camera } = setup();
    addOnLayer(v, 'rov', () => state({ depth: 0 }));
    v.setVehicleDisplaySize('rov', 1);
    camera.position.set(0, 0, 2000);
    camera.lookAt(0, 0, 0);
    camera.updateMatrixWorld();
    v.runPass(1000, 0.016);
    const label = v.vehicleLabelScreenPositions.get('rov')!;
    expect(label.taillePx).toBeCloseTo(0.48, 2);
    expect([label.x, label.y]).toEqual([500, 450].map((n) => expect.closeTo(n, 6)));
    expect(fleet.getRenderer('rov')!.body.visible).toBe(false);
  });

  it('remembers the planes once across cockpit switches and leaves 45 m behind and 18 m above', () => {
    const { v, camera, controls, host } = setup({ seabed: -60 });
    addOnLayer(v, 'a', () => state({ headingDeg: 90, pitchDeg: 40, lon: 100 }));
    addOnLayer(v, 'b', () => state({ headingDeg: 90 }));
    camera.near = 0.5;
    camera.far = 9000;
    v.setCockpit('a');
    expect([camera.near, camera.far, controls.enabled]).toEqual([0.1, 4000, false]);
    v.setCockpit('b');
    v.setCockpit('a');
    for (let i = 0; i < 60; i++) v.runPass(1000 + i * 16, 0.1);
    expect(camera.position.toArray()).toEqual([100, -40, 0].map((n) => expect.closeTo(n, 9)));
    expect(v.cockpit.altitude).toBe(-20 - -60);
    v.setCockpit(null);
    expect([camera.near, camera.far, controls.enabled]).toEqual([0.5, 9000, true]);
    expect(host.cockpitChanged).toHaveBeenLastCalledWith(null);
    // Heading east whatever the pitch: behind is west.
    expect(controls.target.toArray()).toEqual([100, -40, 0].map((n) => expect.closeTo(n, 9)));
    expect(camera.position.toArray()).toEqual([55, -22, 0].map((n) => expect.closeTo(n, 3)));
  });

  it.each([
    [20, 69.28],
    [300, 800],
  ])('paints a corridor at %d m altitude %d m wide, one segment per 3 m', (altitude, width) => {
    expect(2 * corridorHalfWidth(altitude, 60)).toBeCloseTo(width, 2);
    const { v } = setup({ seabed: -20 - altitude });
    let lat = 0;
    addOnLayer(v, 'rov', () => state({ lat, headingDeg: 0 }));
    v.setCouloir('rov', true);
    expect(v.couloirVide('rov')).toBe(true);
    const corridor = v.couloirs.get('rov')!;
    const add = vi.spyOn(corridor.renderer, 'ajouter');
    for (lat = 0; lat <= 10; lat += 1) v.runPass(1000 + lat, 0.016);
    // At 0, 3, 6 and 9 m of track.
    expect(add).toHaveBeenCalledTimes(4);
    const [left, right] = add.mock.calls[0];
    expect(right.x - left.x).toBeCloseTo(width, 2);
    expect(left.y).toBeCloseTo(-20 - altitude + 0.5, 9);
    expect(v.couloirVide('rov')).toBe(false);
    v.effacerCouloir('rov');
    expect(v.couloirVide('rov')).toBe(true);
  });

  it('feeds the tether each frame and hides it for a null anchor', () => {
    const { v } = setup();
    addOnLayer(v, 'rov', () => state());
    v.setOmbilical('rov', { x: 0, y: 0, z: 0 }, 150);
    const tether = v.ombilicaux.get('rov')!;
    const update = vi.spyOn(tether.renderer, 'poser');
    const hide = vi.spyOn(tether.renderer, 'cacher');
    v.runPass(1000, 0.016);
    const [anchor, at, length, e] = update.mock.calls[0];
    expect([anchor.y, at.x, at.y, at.z, length, e]).toEqual([0, 0, -20, expect.closeTo(0, 9), 150, 2]);
    expect(tether.renderer.group.visible).toBe(true);
    v.setOmbilical('rov', null);
    expect(hide).toHaveBeenCalledTimes(1);
    expect(tether.renderer.group.visible).toBe(false);
  });

  it('casts a cone again only when its vehicle moved or the sight meshes changed', () => {
    // A flat seabed 100 m down, in true heights.
    const seabed = () => {
      const g = new THREE.PlaneGeometry(2000, 2000).rotateX(-Math.PI / 2).translate(0, -100, 0);
      g.computeBoundingBox();
      return new THREE.Mesh(g, new THREE.MeshBasicMaterial({ side: THREE.DoubleSide }));
    };
    let sight = [seabed()];
    const { v, host } = setup({ sight: () => sight });
    let s = state({ lon: 10 });
    addOnLayer(v, 'rov', () => s);
    v.setVehicleCameraConfigProvider('rov', () => ({
      optics: { focalLengthMm: 4, sensorWidthMm: 6, sensorHeightMm: 4.5, portType: 'flat', waterRefractiveIndex: 1.34 },
      mount: { x: 0, y: 0, z: -1, headingDeg: 0, pitchDeg: -60, rollDeg: 0 },
      fovConeVisible: true,
    }));
    const rays = vi.spyOn(host.raycaster, 'set');
    const show = host.cones()!.show as ReturnType<typeof vi.fn>;
    const tick = (now: number) => {
      rays.mockClear();
      show.mockClear();
      v.runPass(now, 0.016);
      return [rays.mock.calls.length, show.mock.calls.length];
    };
    expect(tick(0)).toEqual([4, 1]);
    // Corners on the seabed, drawn at the layer's exaggeration of 2.
    expect((show.mock.calls[0][2] as THREE.Vector3[]).map((c) => c.y)).toEqual([-200, -200, -200, -200].map((y) => expect.closeTo(y, 6)));
    expect(tick(100)).toEqual([0, 0]);
    expect(tick(200)).toEqual([0, 0]);
    expect(host.cones()!.hide).not.toHaveBeenCalled();
    s = state({ lon: 11 });
    expect(tick(400)).toEqual([4, 1]);
    sight = [seabed()];
    expect(tick(600)).toEqual([4, 1]);
  });
});
