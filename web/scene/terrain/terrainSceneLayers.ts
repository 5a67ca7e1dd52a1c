import type { LayerHost, SceneLayer } from '../core/sceneLayer';
import type { FrameTime } from '../frameSteps';
import type { TerrainLayers } from './terrainLayers';

// The terrain layers as the scene runs them: their levels of detail, the adaptive grid,
// the sea volumes' animation and the depth ruler's labels, each in its own frame step.

type Rect = { x0: number; y0: number; x1: number; y1: number };

export interface TerrainDetailDeps {
  /** Chunks were rebuilt: their ray trees want building. */
  rebuilt(): void;
  /** Where the chunk and triangle counts are kept for the statistics. */
  stats: { chunkCount: number; triangleCount: number };
}

/** The terrain chunks, their level of detail each throttled frame; disposes the terrain. */
export class TerrainDetailLayer implements SceneLayer {
  readonly id = 'terrain';
  readonly step = 'levelOfDetail';
  #host: LayerHost | null = null;

  constructor(
    readonly terrain: TerrainLayers,
    readonly deps: TerrainDetailDeps,
  ) {}

  attach(host: LayerHost): void {
    this.#host = host;
  }

  frame({ now }: FrameTime): void {
    const host = this.#host!;
    if (this.terrain.updateLod(now, host.camera, host.viewSize().height) > 0) this.deps.rebuilt();
    const { chunkCount, triangleCount } = this.terrain.statistics();
    this.deps.stats.chunkCount = chunkCount;
    this.deps.stats.triangleCount = triangleCount;
  }

  dispose(): void {
    this.terrain.dispose();
  }
}

/** The terrain grid's spacing, picked for the zoom. */
export class AdaptiveGridLayer implements SceneLayer {
  readonly id = 'adaptiveGrid';
  readonly step = 'adaptiveGrid';
  #host: LayerHost | null = null;

  constructor(readonly terrain: TerrainLayers) {}

  attach(host: LayerHost): void {
    this.#host = host;
  }

  frame({ now }: FrameTime): void {
    const host = this.#host!;
    this.terrain.updateAdaptiveGrid(now, host.camera.position.distanceTo(host.controls.target), host.viewSize().height);
  }
}

/** The sea volumes' surface animation. */
export class SeaVolumesLayer implements SceneLayer {
  readonly id = 'seaVolumes';
  readonly step = 'seaAnimation';

  constructor(readonly terrain: TerrainLayers) {}

  frame({ dt }: FrameTime): void {
    this.terrain.updateWaterAnimation(dt);
  }
}

/**
 * The depth ruler's labels stay in the area the panels leave free, unless that is too narrow
 * to read, and off the panels drawn over the view, as the measurement labels do.
 */
export class DepthRulerLayer implements SceneLayer {
  readonly id = 'depthRuler';
  readonly step = 'depthRuler';
  #host: LayerHost | null = null;

  /** panels: the zones of the panels over the view at a time. */
  constructor(
    readonly terrain: TerrainLayers,
    readonly panels: (now: number) => readonly Rect[],
  ) {}

  attach(host: LayerHost): void {
    this.#host = host;
  }

  frame({ now }: FrameTime): void {
    this.lireEchellesDeProfondeur(now);
  }

  lireEchellesDeProfondeur(now: number): void {
    const panels = this.panels(now);
    const ruler = this.terrain.echelleProfondeur;
    const host = this.#host;
    if (!ruler || !host) return;
    const { width: w, height: h } = host.viewSize();
    if (w <= 0 || h <= 0) return;
    const o = host.occlusion;
    const wide = w - o.gauche - o.droite >= 200;
    const tall = h - o.haut >= 200;
    const zone = { g: wide ? o.gauche : 0, d: wide ? w - o.droite : w, haut: tall ? o.haut : 0, bas: h };
    ruler.majLisibilite(host.camera, w, h, zone, panels);
  }
}
