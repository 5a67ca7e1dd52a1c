import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { createEnuProjector } from '../../geo';
import type { SceneManager } from '../SceneManager';
import type { CameraPathPlayer } from './cameraMoves';
import type { CoverageTextures } from '../coverage';
import { COVERAGE_FAILED } from './coverage';
import { CTD_CAST_LAYER, type CtdCastRenderer } from './ctdCasts';
import { CURRENT_ARROW_LAYER, type CurrentArrowRenderer, type TimelinePlayer } from './currentPlayback';
import { ImageryDraping, type ImageryCompositor } from './imagery';
import { MODEL_INSTANCE_LAYER, type ModelInstancesLayer } from './modelInstances';
import type { PoiCluster, PoiInput, ScreenCentre } from '../pois';
import { POI_LAYER, PointsOfInterest, type PoiMarkers } from './pointsOfInterest';
import { lostPair, pairRecord } from '../../fleet/testing';
import type { RelnavLineEntry } from './relativeNavigation';
import { ORIGIN, recording, recordingLayer, recordingOn, sceneHarness, slope } from './testing/sceneHarness';
import { VECTOR_LAYER, type VectorLayerDrawing } from './vectorLayers';
import { noVehicles, type VehicleSide } from './vehicleSide';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const scene = sceneHarness();

/** A scene with a terrain 'site' in a frame and a terrain 'bare' without one. */
function siteScene(): SceneManager {
  const m = scene.make();
  m.addLayer('site', slope, ORIGIN);
  m.addLayer('bare', slope);
  return m;
}

function poi(id: string, at = 0.0001): PoiInput {
  return { id, latitude: at, longitude: at, elevation: -80, terrainElevation: -90, color: '#ff8800', visible: true, name: id, review: false, dismissed: false };
}

const VECTOR = { id: 'v', geometryType: 'polyline' as const, parts: [], color: '#e8b83c', opacity: 1, visible: true };
const IMAGERY = { id: 'img', width: 1, height: 1, rgba: new Uint8Array(4), bounds: { west: 0, south: 0, east: 0, north: 0 }, opacity: 1, visible: true };

describe('forwarders that need a layer frame', () => {
  const cast = { id: 'c1', latitude: 0, longitude: 0, visible: true, samples: [], kind: 'ctd' };
  const player: TimelinePlayer = { isPlaying: () => true, getElapsedMs: () => 0, checkEndOfPlayback() {} };
  // The measurements' drawing and the imagery compositor are layers of every scene; the others stand in for layers to come.
  const cases: [string, string, (m: SceneManager, layer: string) => unknown][] = [
    ['upsertMeasurement', 'measurements', (m, l) => m.upsertMeasurement({ id: 'm', points: [], labelText: '', selected: false, closed: false }, l)],
    ['upsertModelInstance', MODEL_INSTANCE_LAYER, (m, l) => m.upsertModelInstance({ id: 'i' }, l)],
    ['upsertCtdCastMarker', CTD_CAST_LAYER, (m, l) => m.upsertCtdCastMarker(cast, l)],
    ['setVectorLayer', VECTOR_LAYER, (m, l) => m.setVectorLayer(VECTOR, l)],
    ['setImageryLayer', 'imageryTextures', (m, l) => m.setImageryLayer(IMAGERY, l)],
    ['setCurrentPlayback', CURRENT_ARROW_LAYER, (m, l) => m.setCurrentPlayback('c1', 0, 0, l, {}, player, 0)],
  ];

  it.each(['nowhere', 'bare'])('do nothing on a layer %s', (layerId) => {
    const m = siteScene();
    const stand: Record<string, { calls: [string, unknown[]][] }> = {};
    for (const [, key] of cases) {
      if (key === 'measurements') {
        const drawn = m.drawn.measurements.measurementRenderer;
        const calls: [string, unknown[]][] = [];
        for (const name of ['upsert', 'upsertMany'] as const) vi.spyOn(drawn, name).mockImplementation((...a: unknown[]) => void calls.push([name, a]));
        stand[key] = { calls };
      } else if (key === 'imageryTextures') stand[key] = recordingOn(m.drawn.imageryTextures);
      else if (key === VECTOR_LAYER) stand[key] = recordingOn(m.drawn.vectorLayers);
      else stand[key] = recordingLayer(m, key, { ids: () => [] as string[] });
    }
    for (const [name, key, call] of cases) {
      const answer = call(m, layerId);
      expect(stand[key].calls.filter(([n]) => n !== 'ids'), name).toEqual([]);
      if (name === 'setCurrentPlayback') expect(answer).toBe(false);
    }
    expect(m.setActiveWaveOverlay(layerId, {})).toBe(false);
    expect(m.waves.overlay).toBeNull();
    expect(m.captureCameraKeyframe(layerId)).toBeNull();
    expect(m.projectLonLatToSceneXZ(layerId, 0.001, 0.001)).toBeNull();
    m.setPois([{ poi: poi('p'), layerId }]);
    expect(m.drawn.poiRenderer.getMarkerPosition('p')).toBeNull();
  });

  it('draws measurements, models and casts in the layer frame with its exaggeration', () => {
    const m = siteScene();
    m.setLayerExaggeration('site', 3);
    const upserts = vi.spyOn(m.drawn.measurements.measurementRenderer, 'upsert');
    const models = recordingLayer<ModelInstancesLayer>(m, MODEL_INSTANCE_LAYER);
    const casts = recordingLayer<CtdCastRenderer>(m, CTD_CAST_LAYER);
    m.upsertMeasurement({ id: 'm1', points: [{ localX: 5, elevation: -120, localZ: -7 }], labelText: '12 m', selected: true, closed: false }, 'site');
    const [[{ id, points, labelText, selected, closed }]] = upserts.mock.calls as unknown as [[{ id: string; points: THREE.Vector3[]; labelText: string; selected: boolean; closed: boolean }]];
    expect([id, labelText, selected, closed]).toEqual(['m1', '12 m', true, false]);
    expect(points[0].toArray()).toEqual([5, -360, -7]);
    m.upsertModelInstance({ id: 'i1' }, 'site');
    m.upsertCtdCastMarker(cast, 'site');
    for (const calls of [models.callsTo('upsert'), casts.callsTo('upsert')]) {
      const frame = calls[0][1] as { projector: unknown; exaggeration: number };
      expect(frame.exaggeration).toBe(3);
      expect(frame.projector).toBe(m.terrain.layers.get('site')!.projector);
    }
  });

  it('rebuilds a vector layer when its terrain exaggeration changes, and only that one', () => {
    const m = siteScene();
    m.addLayer('other', slope, ORIGIN);
    const vectors = recordingOn<VectorLayerDrawing>(m.drawn.vectorLayers);
    m.setVectorLayer({ ...VECTOR, id: 'cables' }, 'site');
    m.setVectorLayer({ ...VECTOR, id: 'wrecks' }, 'other');
    m.setVectorLayer({ ...VECTOR, id: 'gone' }, 'site');
    m.removeVectorLayer('gone');
    vectors.calls.length = 0;
    m.setLayerExaggeration('site', 2.5);
    expect(vectors.callsTo('rebuildForExaggeration').map(([id, projector, e]) => [id, projector, e])).toEqual([
      ['cables', m.terrain.layers.get('site')!.projector, 2.5],
    ]);
    expect(vectors.callsTo('setLayer')).toEqual([]);
  });

  it('drapes every imagery on the terrain named last, also after the compositor rebuilds', () => {
    const m = siteScene();
    m.addLayer('other', slope, ORIGIN);
    let rebuilt: (() => void) | null = null;
    const composite = { texture: new THREE.Texture(), boundsMin: [0, 0] as [number, number], boundsSize: [1, 1] as [number, number] };
    const compositor = recordingOn<ImageryCompositor>(m.drawn.imageryTextures, {
      getUniformData: () => composite,
      onChange: (listener: (() => void) | null) => {
        rebuilt = listener;
      },
    });
    // The draping takes the compositor's change listener when it is made.
    const draping = new ImageryDraping(m);
    const site = vi.spyOn(m.terrain.layers.get('site')!.material, 'setImagery');
    const other = vi.spyOn(m.terrain.layers.get('other')!.material, 'setImagery');
    draping.setLayer({ ...IMAGERY, id: 'mosaic' }, 'site');
    expect(site).toHaveBeenLastCalledWith(composite);
    expect(compositor.callsTo('setLayer')[0][1]).toBe(m.terrain.layers.get('site')!.projector);
    draping.setLayerOpacity('mosaic', 'other', 0.5);
    expect(compositor.callsTo('setOpacity')).toEqual([['mosaic', 0.5]]);
    draping.setLayerVisible('mosaic', 'other', false);
    draping.removeLayer('mosaic', 'other');
    expect([compositor.callsTo('setVisible'), compositor.callsTo('removeLayer')]).toEqual([[['mosaic', false]], [['mosaic']]]);
    site.mockClear();
    rebuilt!();
    expect(other).toHaveBeenLastCalledWith(composite);
    expect(site).not.toHaveBeenCalled();
  });
});

describe('points of interest', () => {
  it('follows the list, keeping markers of layers without a frame as they were', () => {
    const m = siteScene();
    const markers = m.drawn.poiRenderer;
    m.setPois([
      { poi: poi('old'), layerId: 'site' },
      { poi: poi('kept'), layerId: 'site' },
    ]);
    const kept = markers.getMarkerPosition('kept')!;
    m.setPois([
      { poi: poi('onSite', 0.0001), layerId: 'site' },
      { poi: poi('onBare'), layerId: 'bare' },
      // Moved, but its terrain has no frame: it stays where it was.
      { poi: poi('kept', 0.0005), layerId: 'bare' },
    ]);
    expect(['old', 'onBare'].map((id) => markers.getMarkerPosition(id))).toEqual([null, null]);
    expect(markers.getMarkerPosition('kept')!.distanceTo(kept)).toBe(0);
    const at = createEnuProjector(ORIGIN).toSceneLocal(0.0001, 0.0001, -80);
    expect(markers.getMarkerPosition('onSite')!.distanceTo(new THREE.Vector3(...at))).toBeLessThan(1e-6);
  });

  it('forwards the point calls to the markers under their names', () => {
    const m = siteScene();
    const markers = recordingOn<PoiMarkers>(m.drawn.poiRenderer);
    const ids = new Set(['a']);
    m.removePoiMarker('a');
    m.setSelectedPoi('a');
    m.setPoiLayerVisible(false);
    m.setPoiFilter(ids);
    m.setPoiChoice(ids);
    m.setPoiHover(null);
    m.setPoiClustering(false);
    expect(markers.calls.filter(([n]) => n !== 'update')).toEqual([
      ['remove', ['a']],
      ['setSelected', ['a']],
      ['setLayerVisible', [false]],
      ['setFilter', [ids]],
      ['setChoice', [ids]],
      ['setHover', [null]],
      ['setClustering', [false]],
    ]);
  });

  it('hands clusters and centres to the discs only when their versions change, and logs a failure once', () => {
    const m = siteScene();
    const versions = { grappes: 1, centres: 1 };
    let fail = false;
    const cluster: PoiCluster = { ids: ['a', 'b', 'c'], couleur: null, centre: new THREE.Vector3() };
    const centre: ScreenCentre = { x: 10, y: 20 };
    const markers = m.drawn.poiRenderer;
    vi.spyOn(markers, 'versionGrappes', 'get').mockImplementation(() => versions.grappes);
    vi.spyOn(markers, 'versionCentres', 'get').mockImplementation(() => versions.centres);
    recordingOn<PoiMarkers>(markers, {
      grappes: () => [cluster],
      centresGrappes: () => [centre],
      update: () => {
        if (fail) throw new Error('no canvas');
      },
    });
    const discs = recordingOn(m.drawn.couchePoi);
    scene.frame();
    scene.frame();
    expect(discs.calls).toEqual([
      ['poser', [[cluster]]],
      ['placer', [[centre], 1000, 600]],
    ]);
    versions.centres = 2;
    scene.frame();
    versions.grappes = 2;
    scene.frame();
    // New clusters forget the centres, so they are placed again with the same version.
    expect(discs.calls.map(([n]) => n)).toEqual(['poser', 'placer', 'placer', 'poser', 'placer']);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    fail = true;
    scene.frame();
    scene.frame();
    expect(error.mock.calls.map(([line]) => line)).toEqual(['POI markers update failed -- markers may be stale.']);
    // Working again, then failing again, is told again.
    fail = false;
    scene.frame();
    fail = true;
    scene.frame();
    expect(error).toHaveBeenCalledTimes(2);
  });

  it('updates the markers when there is no disc layer', () => {
    const m = siteScene();
    const markers = recording<PoiMarkers>({ versionGrappes: 1, versionCentres: 1 } as Partial<PoiMarkers>);
    const layers = new Map<string, unknown>([[POI_LAYER, markers]]);
    const host = { camera: m.camera, repere: () => null, layers: { get: (id: string) => layers.get(id) } };
    new PointsOfInterest(host as unknown as ConstructorParameters<typeof PointsOfInterest>[0]).update(5, 800, 400);
    expect(markers.calls).toEqual([['update', [m.camera, 800, 400, 5]]]);
  });

  it('frames one point closely and several by the box of their markers', () => {
    const m = siteScene();
    m.setPois([
      { poi: poi('a', 0), layerId: 'site' },
      { poi: poi('b', 0.002), layerId: 'site' },
    ]);
    const a = m.drawn.poiRenderer.getMarkerPosition('a')!;
    const b = m.drawn.poiRenderer.getMarkerPosition('b')!;
    m.focusPois(['a']);
    expect(m.controls.target.distanceTo(a)).toBeLessThan(1e-6);
    m.focusPois(['a', 'b', 'unknown']);
    expect(m.controls.target.distanceTo(a.clone().add(b).multiplyScalar(0.5))).toBeLessThan(1e-6);
    const before = m.camera.position.clone();
    m.focusPois(['unknown', 'other']);
    expect(m.camera.position.distanceTo(before)).toBe(0);
  });
});

describe('coverage draping', () => {
  it('logs a failed tick, tries again next frame, and drapes the layers vehicles are on', () => {
    const m = siteScene();
    m.addLayer('other', slope, ORIGIN);
    m.vehicleSide = { ...noVehicles(), layers: () => new Map([['rov1', 'site'], ['rov2', null]]) };
    const drape = { texture: new THREE.Texture(), boundsMin: [0, 0] as const, boundsSize: [1, 1] as const };
    let ticks = 0;
    recordingOn<CoverageTextures>(m.drawn.coverageTextures, {
      update: () => {
        ticks += 1;
        if (ticks === 1) throw new Error('out of memory');
        return { drape, colorVersion: 4, channelColors: ['#ff0000', '#00ff00'] };
      },
    });
    const site = m.terrain.layers.get('site')!.material;
    const other = m.terrain.layers.get('other')!.material;
    const colours = vi.spyOn(other, 'setCoverageColor');
    const siteDrape = vi.spyOn(site, 'setCoverage');
    const otherDrape = vi.spyOn(other, 'setCoverage');
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    scene.frame();
    expect(error).toHaveBeenCalledWith(COVERAGE_FAILED, expect.any(Error));
    scene.frame();
    expect(siteDrape).toHaveBeenLastCalledWith(drape);
    expect(otherDrape).not.toHaveBeenCalled();
    expect(colours.mock.calls).toEqual([
      [0, '#ff0000'],
      [1, '#00ff00'],
    ]);
    // The same version is not handed again, but a new layer forces it.
    scene.frame();
    expect(colours).toHaveBeenCalledTimes(2);
    m.addLayer('third', slope, ORIGIN);
    const third = vi.spyOn(m.terrain.layers.get('third')!.material, 'setCoverageColor');
    scene.frame();
    expect(third).toHaveBeenCalledTimes(2);
  });

  it('forwards the coverage calls, and a removed vehicle takes its coverage and colour with it', async () => {
    const m = siteScene();
    const textures = recordingOn<CoverageTextures>(m.drawn.coverageTextures, { loadHistoryInSlices: () => Promise.resolve() });
    const f = { seq: 1, timestampMs: 0, corners: [], connectedToPrev: false };
    m.addCoverageFootprint('rov', f);
    await m.loadCoverageHistory('rov', [f]);
    m.setCoverageVisible('rov', false);
    m.clearCoverage('rov');
    m.setCoverageColor('rov', '#ff0000');
    expect(m.coverage.vehicleColors.get('rov')).toBe('#ff0000');
    m.removeVehicleRenderEntry('rov');
    expect(textures.calls.map(([name, args]) => [name, ...args])).toEqual([
      ['addSample', 'rov', f],
      ['loadHistoryInSlices', 'rov', [f]],
      ['setVisible', 'rov', false],
      ['clear', 'rov'],
      ['setColor', 'rov', '#ff0000'],
      ['remove', 'rov'],
    ]);
    expect(m.coverage.vehicleColors.has('rov')).toBe(false);
  });
});

describe('current playback', () => {
  it('anchors the arrows in the layer frame and drives them from the player while the cast shows', () => {
    const m = siteScene();
    let shown: THREE.Vector3 | null = null;
    let hasData = false;
    const arrows = recordingLayer<CurrentArrowRenderer>(m, CURRENT_ARROW_LAYER, { hasData: () => hasData });
    recordingLayer<CtdCastRenderer>(m, CTD_CAST_LAYER, { shownFirstPoint: () => shown });
    let elapsed = 250;
    const player = recording<TimelinePlayer>({ getElapsedMs: () => elapsed, isPlaying: () => true });
    expect(m.setCurrentPlayback('c1', 0.001, 0.002, 'site', { speeds: [] }, player, 10_000)).toBe(true);
    const [x, , z] = createEnuProjector(ORIGIN).toSceneLocal(0.001, 0.002, 0);
    const [anchor] = arrows.callsTo('setAnchor')[0] as [THREE.Vector3];
    expect(anchor.x).toBeCloseTo(x, 6);
    expect(anchor.z).toBeCloseTo(z, 6);
    expect(arrows.callsTo('setInput')).toEqual([[{ speeds: [] }]]);
    expect(arrows.callsTo('setShown').at(-1)).toEqual([false]);
    expect(arrows.callsTo('setTime').at(-1)).toEqual([10_250]);
    hasData = true;
    shown = new THREE.Vector3(1, -50, 2);
    elapsed = 1000;
    scene.frame();
    expect(arrows.callsTo('setShown').at(-1)).toEqual([true]);
    expect(arrows.callsTo('setPosition').at(-1)).toEqual([shown]);
    expect(arrows.callsTo('setTime').at(-1)).toEqual([11_000]);
    expect(player.callsTo('checkEndOfPlayback').length).toBeGreaterThanOrEqual(2);
    m.clearCurrentPlayback();
    const times = arrows.callsTo('setTime').length;
    scene.frame();
    expect(arrows.callsTo('setTime')).toHaveLength(times);
    expect(arrows.callsTo('setInput').at(-1)).toEqual([null]);
  });
});

describe('camera path playback', () => {
  it('gives the orbit back while paused and drives the camera while playing', () => {
    const m = siteScene();
    let playing = false;
    const path: CameraPathPlayer = {
      isPlaying: () => playing,
      getElapsedMs: () => 1500,
      getPose: (ms) => ({ position: { x: ms, y: 200, z: 300 }, target: { x: 0, y: -100, z: 0 } }),
    };
    m.setActiveCameraPathPlayer(path);
    const before = m.camera.position.clone();
    scene.frame();
    expect(m.controls.enabled).toBe(true);
    expect(m.camera.position.distanceTo(before)).toBeLessThan(1e-6);
    playing = true;
    scene.frame();
    expect(m.controls.enabled).toBe(false);
    expect(m.camera.position.distanceTo(new THREE.Vector3(1500, 200, 300))).toBeLessThan(1e-6);
    expect(m.controls.target.toArray()).toEqual([0, -100, 0]);
    m.setActiveCameraPathPlayer(null);
    expect(m.controls.enabled).toBe(true);
  });
});

describe('relative-navigation link lines', () => {
  const east = { lon: 0.01, lat: 0, elevation: 0 };

  function linked(withWorld: boolean) {
    const m = scene.make();
    m.addLayer('a', slope, ORIGIN);
    m.addLayer('b', slope, east);
    m.setLayerExaggeration('a', 2);
    const lines = recordingOn(m.drawn.relnavLines);
    const layers = new Map<string, string | null>([
      ['rov', 'a'],
      ['tms', 'a'],
      ['ship', 'b'],
    ]);
    const vehicles: VehicleSide = {
      ...noVehicles(),
      layers: () => layers,
      drawnPosition: (id) => ({ rov: new THREE.Vector3(1, -200, 2), tms: new THREE.Vector3(5, -150, 6), ship: new THREE.Vector3(0, 0, 0) })[id] ?? null,
      truePosition: (id) => (id === 'ship' ? new THREE.Vector3(0, -10, 0) : null),
    };
    m.vehicleSide = vehicles;
    if (withWorld) m.setWorldProjector(createEnuProjector(ORIGIN));
    m.setRelativeNavigationState([
      pairRecord({ a: 'rov', b: 'tms', trend: 'closing' }),
      pairRecord({ a: 'rov', b: 'ship', trend: 'opening', slantRangeM: 5, horizontalRangeM: 5 }),
      lostPair({ a: 'rov', b: 'ghost', trend: 'stable' }),
    ]);
    scene.frame();
    return (lines.callsTo('update').at(-1)![0] as RelnavLineEntry[]);
  }

  it('draws a pair on one layer between the drawn nodes', () => {
    const [same] = linked(false);
    expect(same.key).toBe('rov tms');
    expect(same.visible).toBe(true);
    expect(same.alerte).toBe(false);
    expect([same.from.toArray(), same.to.toArray()]).toEqual([
      [1, -200, 2],
      [5, -150, 6],
    ]);
  });

  it('hides a cross-layer pair without the world projector and an invalid pair always', () => {
    const [, cross, invalid] = linked(false);
    expect(cross.visible).toBe(false);
    expect(cross.to.toArray()).toEqual([0, 0, 0]);
    expect(invalid).toMatchObject({ key: 'rov ghost', visible: false, alerte: false });
  });

  it('marks a pair by the alerts\' own rule', () => {
    const [, close] = linked(true);
    expect(close).toMatchObject({ key: 'rov ship', trend: 'opening', alerte: true });
  });

  it('carries a cross-layer end through the world frame into the first vehicle frame', () => {
    const [, cross] = linked(true);
    const want = createEnuProjector(ORIGIN).toSceneLocal(0.01, 0, -10);
    expect(cross.visible).toBe(true);
    expect(cross.to.x).toBeCloseTo(want[0], 3);
    expect(cross.to.y).toBeCloseTo(want[1] * 2, 3);
    expect(cross.to.z).toBeCloseTo(want[2], 3);
  });
});

describe('terrain hooks', () => {
  it('lets several features hear the same notice until they unsubscribe, and a later answer stand in where none knows', () => {
    const m = siteScene();
    const heard: string[] = [];
    const offFirst = m.on('exaggerationChanged', (id, e) => heard.push(`first ${id} ${e}`));
    m.on('exaggerationChanged', (id, e) => heard.push(`second ${id} ${e}`));
    const offRelief = m.on('contextRelief', () => -42);
    m.setLayerExaggeration('site', 2);
    expect(heard).toEqual(['first site 2', 'second site 2']);
    expect(m.terrain.hooks.contextRelief(0, 0)).toBe(-42);
    offFirst();
    offRelief();
    m.setLayerExaggeration('site', 3);
    expect(heard).toEqual(['first site 2', 'second site 2', 'second site 3']);
    expect(m.terrain.hooks.contextRelief(0, 0)).toBeNull();
  });
});
