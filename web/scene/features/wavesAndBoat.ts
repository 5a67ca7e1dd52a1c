import * as THREE from 'three';
import type { SceneLayer } from '../core/sceneLayer';
import { BaseDirectory, readFile } from '../../shell';
import type { ModelAssetCache } from '../models';
import type { FeatureHost } from '../sceneHost';
import { boatPose } from './boatPose';
import type { TimelinePlayer } from './currentPlayback';

export const WAVE_OVERLAY_LAYER = 'waveOverlay';

/** A wave forecast being played: the pair of frames around a time. */
export interface WaveTimelinePlayer extends TimelinePlayer {
  getFramePairAt(elapsedMs: number): unknown;
}

/** A wave surface over a terrain; the forecast's frames pass through untouched. */
export interface WaveOverlay {
  readonly group: THREE.Group;
  dispose(): void;
  setFramePair(pair: unknown): void;
  update(seconds: number): void;
  /** Drawn height of the wave surface at (x, z). */
  getWaveSurfaceY(x: number, z: number): number;
  setValueRange(min: number, max: number): void;
  setDisplacementScale(value: number): void;
  setOpacity(value: number): void;
  setVisible(value: boolean): void;
  setRealisticMode(value: boolean): void;
  setFftExaggeration(value: number): void;
  setContours(enabled: boolean, interval: number): void;
}

/** The layer that makes wave surfaces, once the wave forecasts draw them. */
export interface WaveOverlayLayer {
  surface(data: unknown, seaLevel: number): WaveOverlay;
}

export const BOAT_MODEL_KEY = '__builtin__:vessel';
export const BOAT_MODEL_PATH = 'resources/boat.glb';
export const BOAT_SIDE_M = 80;
export const boatLoadFailure = (path: string) =>
  `Failed to load the boat prop model ("${path}") -- clicking to place it will silently do nothing until this succeeds.`;

/** How the boat's model file is read; the resource directory at run time. */
export type ModelFileReader = (path: string) => Promise<Uint8Array>;
const readResource: ModelFileReader = (path) => readFile(path, { baseDir: BaseDirectory.Resource });

/** The wave surface over a terrain, its player, and the boat riding it. */
export class WavesAndBoat implements SceneLayer {
  readonly id = 'waves';
  readonly step = 'waveOverlay';
  overlay: WaveOverlay | null = null;
  player: WaveTimelinePlayer | null = null;
  boat: THREE.Object3D | null = null;
  placeMode = false;
  anchor: { x: number; z: number } | null = null;
  readFile: ModelFileReader = readResource;
  #loading: Promise<boolean> | null = null;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  /**
   * False when the layer has no frame; else replaces the overlay at the layer's sea level.
   * Without the wave overlay's layer nothing is drawn and the boat has no sea to ride.
   */
  setOverlay(layerId: string, data: unknown): boolean {
    const frame = this.#host.repere(layerId);
    if (!frame) return false;
    this.#disposeOverlay();
    const seaLevel = frame.layer?.water?.getSeaLevel() ?? 0;
    const overlay = this.#host.layers.get<WaveOverlayLayer>(WAVE_OVERLAY_LAYER)?.surface(data, seaLevel) ?? null;
    if (overlay) this.#host.scene.add(overlay.group);
    this.overlay = overlay;
    return true;
  }

  clearOverlay(): void {
    this.#disposeOverlay();
    this.player = null;
    this.placeMode = false;
    this.removeBoat();
  }

  frame({ dt }: { dt: number }): void {
    this.updateOverlay(dt);
  }

  /** Every frame, with a player and an overlay. */
  updateOverlay(elapsedSeconds: number): void {
    const { overlay, player } = this;
    if (!overlay || !player) return;
    player.checkEndOfPlayback();
    overlay.setFramePair(player.getFramePairAt(player.getElapsedMs()));
    overlay.update(elapsedSeconds);
  }

  setPlaceMode(on: boolean): void {
    this.placeMode = on;
    if (on) void this.loadModel();
  }

  /** Loads the built-in vessel model into the cache once; a failure lets the next request try again. */
  loadModel(): Promise<boolean> {
    const cache = this.#cache();
    if (cache.isAssetLoaded(BOAT_MODEL_KEY)) return Promise.resolve(true);
    this.#loading ??= this.readFile(BOAT_MODEL_PATH)
      .then((bytes) => cache.ensureAssetLoaded(BOAT_MODEL_KEY, 'glb', bytes))
      .then(
        () => true,
        (error: unknown) => {
          console.error(boatLoadFailure(BOAT_MODEL_PATH), error);
          return false;
        },
      )
      .finally(() => {
        this.#loading = null;
      });
    return this.#loading;
  }

  /** A terrain click in placement mode: the first places the boat, later ones move it. */
  place(x: number, z: number): void {
    this.anchor = { x, z };
    if (this.boat) return;
    const model = this.#cache().retain(BOAT_MODEL_KEY);
    if (!model) return;
    const size = new THREE.Box3().setFromObject(model).getSize(new THREE.Vector3());
    const largest = Math.max(size.x, size.y, size.z);
    if (largest > 0) model.scale.multiplyScalar(BOAT_SIDE_M / largest);
    model.name = 'bateau';
    this.boat = model;
    this.#host.scene.add(model);
    this.updateBoat();
  }

  /** Every frame: the boat at the wave height of its anchor, tilted with the swell. */
  updateBoat(): void {
    const { boat, anchor, overlay } = this;
    if (!boat || !anchor || !overlay) return;
    const pose = boatPose((x, z) => overlay.getWaveSurfaceY(x, z), anchor.x, anchor.z);
    if (!pose) return;
    boat.position.set(anchor.x, pose.y, anchor.z);
    boat.rotation.set(pose.pitch, 0, pose.roll);
  }

  hasBoat(): boolean {
    return this.boat !== null;
  }

  removeBoat(): void {
    if (!this.boat) return;
    this.boat.removeFromParent();
    this.boat = null;
    this.anchor = null;
    this.#cache().release(BOAT_MODEL_KEY);
  }

  dispose(): void {
    this.clearOverlay();
  }

  #cache(): ModelAssetCache {
    return this.#host.layers.get<ModelAssetCache>('modelAssetCache')!;
  }

  #disposeOverlay(): void {
    if (!this.overlay) return;
    this.overlay.group.removeFromParent();
    this.overlay.dispose();
    this.overlay = null;
  }
}
