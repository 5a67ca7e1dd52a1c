import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { boatPose } from './boatPose';
import type { ModelAssetCache } from '../models';
import { ORIGIN, recording, recordingLayer, sceneHarness, slope } from './testing/sceneHarness';
import {
  BOAT_MODEL_KEY,
  BOAT_MODEL_PATH,
  boatLoadFailure,
  WAVE_OVERLAY_LAYER,
  type WaveOverlay,
  type WaveOverlayLayer,
  type WaveTimelinePlayer,
} from './wavesAndBoat';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const scene = sceneHarness();

/** World y of a point fixed to a body turned as the boat is. */
function deckPointY(pose: { pitch: number; roll: number }, local: THREE.Vector3): number {
  const body = new THREE.Object3D();
  body.rotation.set(pose.pitch, 0, pose.roll);
  body.updateMatrixWorld();
  return local.clone().applyMatrix4(body.matrixWorld).y;
}

describe('boat pose on a sloped swell', () => {
  // Scene z is minus north: 3 m north is z − 3.
  const cases: [string, (x: number, z: number) => number, THREE.Vector3, number][] = [
    ['1 m higher 3 m north lifts the bow', (_x, z) => -z / 3, new THREE.Vector3(0, 0, -3), 1],
    ['1 m higher 3 m east lifts the east side', (x) => x / 3, new THREE.Vector3(3, 0, 0), 1],
    ['a flat sea leaves it level', () => 0.5, new THREE.Vector3(0, 0, -3), 0],
  ];

  it.each(cases)('%s', (_name, surface, deckPoint, rise) => {
    const pose = boatPose(surface, 10, 20)!;
    expect(pose.y).toBeCloseTo(surface(10, 20), 12);
    // Following the surface: within the cosine drop of a 18° turn.
    expect(deckPointY(pose, deckPoint)).toBeGreaterThan(rise * 0.9 - 1e-9);
    expect(deckPointY(pose, deckPoint)).toBeLessThanOrEqual(rise + 1e-9);
  });

  it('has no pose where the surface has no height', () => {
    expect(boatPose(() => Number.NaN, 0, 0)).toBeNull();
  });
});

function boatScene() {
  const m = scene.make();
  m.addLayer('site', slope, ORIGIN);
  const loaded = new Set<string>();
  const hull = new THREE.Mesh(new THREE.BoxGeometry(10, 4, 40));
  // The scene's model cache answers from a set, and records what it is asked.
  const cache = recording<ModelAssetCache>({
    isAssetLoaded: (key: string) => loaded.has(key),
    ensureAssetLoaded: async (key: string) => {
      loaded.add(key);
    },
    retain: ((key: string) => (loaded.has(key) ? hull.clone() : null)) as unknown as ModelAssetCache['retain'],
  });
  const real = m.drawn.modelAssetCache;
  for (const name of ['isAssetLoaded', 'ensureAssetLoaded', 'retain', 'release'] as const) {
    vi.spyOn(real, name).mockImplementation(((...a: unknown[]) => (cache[name] as (...b: unknown[]) => unknown)(...a)) as never);
  }
  // The wave surfaces come from a stand-in for the wave overlay's layer.
  recordingLayer<WaveOverlayLayer>(m, WAVE_OVERLAY_LAYER, { surface: () => slopedOverlay(() => 0) });
  const bytes = new Uint8Array([0x67, 0x6c, 0x54, 0x46]);
  const reads: string[] = [];
  m.waves.readFile = async (path) => {
    reads.push(path);
    return bytes;
  };
  return { m, cache, bytes, reads };
}

function slopedOverlay(rise: (x: number, z: number) => number): WaveOverlay {
  return recording<WaveOverlay>({ group: new THREE.Group(), getWaveSurfaceY: rise });
}

describe('the boat prop', () => {
  it('loads the vessel model once, places an 80 m copy on the first click and moves it on later ones', async () => {
    const { m, cache, bytes, reads } = boatScene();
    m.setBoatPlaceMode(true);
    await vi.waitFor(() => expect(cache.callsTo('ensureAssetLoaded')).toHaveLength(1), { timeout: 10_000 });
    expect(reads).toEqual([BOAT_MODEL_PATH]);
    expect(cache.callsTo('ensureAssetLoaded')[0]).toEqual([BOAT_MODEL_KEY, 'glb', bytes]);
    m.setBoatPlaceMode(false);
    m.setBoatPlaceMode(true);
    await Promise.resolve();
    expect(reads).toHaveLength(1);

    expect(m.setActiveWaveOverlay('site', {})).toBe(true);
    m.waves.overlay = slopedOverlay((_x, z) => 2 - z / 3);
    m.placerBateau(100, 50);
    expect(m.hasBoat()).toBe(true);
    const boat = m.waves.boat!;
    // The 40 m hull's longest side becomes 80 m, evenly.
    expect(boat.scale.toArray()).toEqual([2, 2, 2]);
    scene.frame();
    expect(boat.position.toArray()).toEqual([100, 2 - 50 / 3, 50]);
    expect(boat.rotation.x).toBeCloseTo(Math.atan2(1, 3), 12);
    m.placerBateau(-30, 10);
    scene.frame();
    expect(m.waves.boat).toBe(boat);
    expect(boat.position.x).toBe(-30);
    m.removeBoat();
    expect(m.hasBoat()).toBe(false);
    expect(boat.parent).toBeNull();
    expect(cache.callsTo('release')).toEqual([[BOAT_MODEL_KEY]]);
  });

  it('logs a failed load and tries again on the next request; clicks do nothing meanwhile', async () => {
    const { m, reads } = boatScene();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const good = m.waves.readFile;
    m.waves.readFile = async (path) => {
      reads.push(path);
      throw new Error('No such file');
    };
    m.setBoatPlaceMode(true);
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith(boatLoadFailure(BOAT_MODEL_PATH), expect.any(Error)), { timeout: 10_000 });
    expect(boatLoadFailure('resources/boat.glb')).toBe(
      'Failed to load the boat prop model ("resources/boat.glb") -- clicking to place it will silently do nothing until this succeeds.',
    );
    m.setActiveWaveOverlay('site', {});
    m.placerBateau(0, 0);
    expect(m.hasBoat()).toBe(false);
    m.waves.readFile = good;
    expect(await m.waves.loadModel()).toBe(true);
    m.placerBateau(0, 0);
    expect(m.hasBoat()).toBe(true);
  });

  it('rides a new wave overlay, and leaves with the overlay when it is cleared', async () => {
    const { m } = boatScene();
    await m.waves.loadModel();
    m.setActiveWaveOverlay('site', {});
    const first = m.waves.overlay!;
    m.placerBateau(0, 0);
    m.setActiveWaveOverlay('site', {});
    expect(first.group.parent).toBeNull();
    m.waves.overlay = slopedOverlay(() => 7);
    scene.frame();
    expect(m.hasBoat()).toBe(true);
    expect(m.waves.boat!.position.y).toBe(7);
    m.setBoatPlaceMode(true);
    m.clearWaveOverlay();
    expect([m.hasBoat(), m.waves.overlay, m.boatPlaceMode]).toEqual([false, null, false]);
  });

  it('plays the wave frames from the active player', () => {
    const { m } = boatScene();
    m.setActiveWaveOverlay('site', {});
    const overlay = recording<WaveOverlay>({ group: new THREE.Group(), getWaveSurfaceY: () => 0 });
    m.waves.overlay = overlay;
    const player = recording<WaveTimelinePlayer>({ getElapsedMs: () => 4200, getFramePairAt: (ms: number) => ({ ms }) });
    m.setActiveWaveTimelinePlayer(player);
    scene.frame(100);
    expect(player.callsTo('checkEndOfPlayback')).toHaveLength(1);
    expect(overlay.callsTo('setFramePair')).toEqual([[{ ms: 4200 }]]);
    expect(overlay.callsTo('update')).toEqual([[0.1]]);
    m.setWaveOverlayOpacity(0.4);
    expect(overlay.callsTo('setOpacity')).toEqual([[0.4]]);
  });
});
