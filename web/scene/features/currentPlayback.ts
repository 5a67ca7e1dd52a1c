import * as THREE from 'three';
import type { SceneLayer } from '../core/sceneLayer';
import type { FeatureHost } from '../sceneHost';
import { CTD_CAST_LAYER, type CtdCastRenderer } from './ctdCasts';

export const CURRENT_ARROW_LAYER = 'currentArrowRenderer';

/** A recorded time line being played. */
export interface TimelinePlayer {
  isPlaying(): boolean;
  getElapsedMs(): number;
  checkEndOfPlayback(): void;
}

/** What the scene calls on the current arrows' layer; their input passes through untouched. */
export interface CurrentArrowRenderer {
  setAnchor(position: THREE.Vector3): void;
  setInput(input: unknown): void;
  hasData(): boolean;
  setShown(shown: boolean): void;
  setPosition(position: THREE.Vector3): void;
  setTime(ms: number): void;
  scaleForDistance(distance: number): void;
  setPvdVisible(on: boolean): void;
}

interface Playback {
  castId: string;
  player: TimelinePlayer;
  startMs: number;
}

/** Current arrows at a mooring, driven by a timeline player. */
export class CurrentPlayback implements SceneLayer {
  readonly id = 'currentPlayback';
  readonly step = 'currentArrows';
  playback: Playback | null = null;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  /** False when the layer has no frame. */
  set(castId: string, lon: number, lat: number, layerId: string, input: unknown, player: TimelinePlayer, startMs: number): boolean {
    const frame = this.#host.repere(layerId);
    if (!frame) return false;
    const arrows = this.#arrows();
    const [x, , z] = frame.projector.toSceneLocal(lon, lat, 0);
    arrows?.setAnchor(new THREE.Vector3(x, 0, z));
    arrows?.setInput(input);
    this.playback = { castId, player, startMs };
    this.update();
    return true;
  }

  clear(): void {
    this.playback = null;
    this.#arrows()?.setInput(null);
    this.#arrows()?.setShown(false);
  }

  frame(): void {
    this.update();
  }

  update(): void {
    const p = this.playback;
    if (!p) return;
    const arrows = this.#arrows();
    const casts = this.#host.layers.get<CtdCastRenderer>(CTD_CAST_LAYER);
    p.player.checkEndOfPlayback();
    // The playback keeps its time without the arrows; they show it once they exist.
    if (!arrows) return;
    const at = arrows.hasData() ? (casts?.shownFirstPoint(p.castId) ?? null) : null;
    arrows.setShown(at !== null);
    if (at) arrows.setPosition(at);
    arrows.setTime(p.startMs + p.player.getElapsedMs());
    const { camera, controls } = this.#host;
    arrows.scaleForDistance(camera.position.distanceTo(controls.target));
  }

  #arrows(): CurrentArrowRenderer | undefined {
    return this.#host.layers.get<CurrentArrowRenderer>(CURRENT_ARROW_LAYER);
  }
}
