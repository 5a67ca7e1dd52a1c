import * as THREE from 'three';
import type { TimelinePlayer } from './featureRenderers';
import type { FeatureHost } from '../sceneHost';

interface Playback {
  castId: string;
  player: TimelinePlayer;
  startMs: number;
}

/** Current arrows at a mooring, driven by a timeline player. */
export class CurrentPlayback {
  playback: Playback | null = null;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  /** False when the layer has no frame. */
  set(castId: string, lon: number, lat: number, layerId: string, input: unknown, player: TimelinePlayer, startMs: number): boolean {
    const frame = this.#host.repere(layerId);
    if (!frame) return false;
    const arrows = this.#host.renderers.currentArrowRenderer;
    const [x, , z] = frame.projector.toSceneLocal(lon, lat, 0);
    arrows?.setAnchor(new THREE.Vector3(x, 0, z));
    arrows?.setInput(input);
    this.playback = { castId, player, startMs };
    this.update();
    return true;
  }

  clear(): void {
    this.playback = null;
    this.#host.renderers.currentArrowRenderer?.setInput(null);
    this.#host.renderers.currentArrowRenderer?.setShown(false);
  }

  update(): void {
    const p = this.playback;
    if (!p) return;
    const { currentArrowRenderer: arrows, ctdCastRenderer: casts } = this.#host.renderers;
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
}
