// The state and the load/rebuild rules behind the surrounding-seabed panel,
// kept out of React so the ordering rules can be tested on their own.
import type { EnuProjector } from '../../geo';
import type { GeoBounds } from '../elevationGrid';
import type { GebcoGrid } from '../gebco/gebcoGrid';
import type { ImportMetadata, TerrainMesh } from '../terrainTypes';
import { autoMarginKm, autoMarginMeters, clampMarginKm, gebcoContextBounds } from './contextBounds';
import { deleteGebcoContextCache, loadGebcoContextCache, saveGebcoContextCache, type CachedContext } from './contextCache';
import { buildContextSurface } from './contextMesh';
import type { GebcoColorMode, GebcoContextScene } from './contextTypes';
import { nextPaintedFrame } from './paintedFrame';
import { CONTEXT_MEASURES, timedStep, timedTask } from './userTiming';

export type ContextStatus = 'idle' | 'downloading' | 'processing' | 'ready' | 'error';

export const DEFAULT_MARGIN_KM = 20;
export const DEFAULT_EDGE_BLEND_KM = 2;
export const MAX_EDGE_BLEND_KM = 50;

export interface ContextState {
  status: ContextStatus;
  rebuilding: boolean;
  error: string | null;
  marginKm: number;
  loadedMarginKm: number | null;
  colorMode: GebcoColorMode;
  opacity: number;
  hasCache: boolean;
  grid: GebcoGrid | null;
  hideUnderSurvey: boolean;
  edgeBlendKm: number;
  marginChangedByUser: boolean;
}

export interface ContextInputs {
  sceneManager: GebcoContextScene | null;
  projectId: string | null;
  primaryLayerId: string | null;
  primaryMetadata: Pick<ImportMetadata, 'lonRange' | 'latRange'> | null;
  primaryMesh: TerrainMesh | null;
  projector: EnuProjector | null;
  visible: boolean;
}

export interface ContextServices {
  fetchGrid(bounds: GeoBounds): Promise<GebcoGrid>;
  loadCache(projectId: string): Promise<CachedContext | null>;
  saveCache(projectId: string, grid: GebcoGrid, marginKm: number): Promise<void>;
  deleteCache(projectId: string): Promise<void>;
  paintedFrame(): Promise<void>;
}

export interface LoadOptions {
  force?: boolean;
  cacheOnly?: boolean;
  cached?: CachedContext | null;
}

const initialState = (): ContextState => ({
  status: 'idle',
  rebuilding: false,
  error: null,
  marginKm: DEFAULT_MARGIN_KM,
  loadedMarginKm: null,
  colorMode: 'solid',
  opacity: 0.9,
  hasCache: false,
  grid: null,
  hideUnderSurvey: true,
  edgeBlendKm: DEFAULT_EDGE_BLEND_KM,
  marginChangedByUser: false,
});

const noInputs: ContextInputs = {
  sceneManager: null,
  projectId: null,
  primaryLayerId: null,
  primaryMetadata: null,
  primaryMesh: null,
  projector: null,
  visible: true,
};

const messageOf = (error: unknown) => (error instanceof Error ? error.message : typeof error === 'string' ? error : '');

export function defaultServices(fetchGrid: ContextServices['fetchGrid']): ContextServices {
  return {
    fetchGrid,
    loadCache: loadGebcoContextCache,
    saveCache: saveGebcoContextCache,
    deleteCache: deleteGebcoContextCache,
    paintedFrame: nextPaintedFrame,
  };
}

type Rebuilt = 'done' | 'superseded' | 'failed';

export class GebcoContextController {
  #state = initialState();
  #inputs = noInputs;
  #listeners = new Set<() => void>();
  #loading = false;
  #rebuilds = 0;

  constructor(private readonly services: ContextServices) {}

  get state(): ContextState {
    return this.#state;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  getState = (): ContextState => this.#state;

  #set(change: Partial<ContextState>): void {
    this.#state = { ...this.#state, ...change };
    for (const listener of this.#listeners) listener();
  }

  get inputsComplete(): boolean {
    const i = this.#inputs;
    return i.projectId !== null && i.sceneManager !== null && i.primaryLayerId !== null && i.primaryMetadata !== null && i.projector !== null;
  }

  get busy(): boolean {
    const { status } = this.#state;
    return status === 'downloading' || status === 'processing' || this.#state.rebuilding;
  }

  /** The viewer's inputs; completing them, or a new project, loads from the cache only. */
  setInputs(inputs: ContextInputs): void {
    const wasComplete = this.inputsComplete;
    const first = this.#inputs === noInputs;
    const projectChanged = inputs.projectId !== this.#inputs.projectId;
    const visibilityChanged = inputs.visible !== this.#inputs.visible;
    this.#inputs = inputs;
    if (projectChanged && !first) {
      this.#rebuilds++;
      this.#set(initialState());
    }
    if (visibilityChanged) this.#applyVisibility();
    if (this.inputsComplete && (!wasComplete || projectChanged)) void this.load({ cacheOnly: true });
  }

  /** The viewer asks for a load: only when nothing is loaded or under way. */
  requestLoad(): void {
    const { status } = this.#state;
    if (status === 'ready' || status === 'downloading' || status === 'processing') return;
    void this.load();
  }

  async load(options: LoadOptions = {}): Promise<void> {
    if (this.#loading || !this.inputsComplete) return;
    this.#loading = true;
    const { projectId, sceneManager, primaryLayerId, primaryMetadata, projector } = this.#inputs as Required<{
      [K in keyof ContextInputs]: NonNullable<ContextInputs[K]>;
    }>;
    try {
      this.#set({ error: null });
      let grid: GebcoGrid | null = null;
      let gridMargin = this.#state.marginKm;
      if (!options.force) {
        const cache = options.cached !== undefined ? options.cached : await timedTask(CONTEXT_MEASURES.cache, () => this.services.loadCache(projectId));
        this.#set({ hasCache: cache !== null });
        const s = this.#state;
        if (cache && (options.cacheOnly || !s.marginChangedByUser || cache.marginKm === s.marginKm)) {
          grid = cache.grid;
          gridMargin = cache.marginKm;
          if (!s.marginChangedByUser) this.#set({ marginKm: cache.marginKm });
        }
      }
      if (!grid && options.cacheOnly) return;
      let downloaded = false;
      if (!grid) {
        this.#set({ status: 'downloading' });
        gridMargin = this.#state.marginKm;
        const bounds = gebcoContextBounds(primaryMetadata.lonRange, primaryMetadata.latRange, gridMargin * 1000, projector);
        grid = await timedTask(CONTEXT_MEASURES.download, () => this.services.fetchGrid(bounds));
        downloaded = true;
      }
      this.#set({ grid, loadedMarginKm: gridMargin });
      sceneManager.setGebcoReferenceLayer(primaryLayerId);
      const rebuilt = await this.#rebuild(true);
      if (rebuilt !== 'failed' && downloaded) {
        await this.services.saveCache(projectId, grid, gridMargin);
        this.#set({ hasCache: true });
      }
    } catch (error) {
      this.#set({ status: 'error', error: messageOf(error), rebuilding: false });
    } finally {
      this.#loading = false;
    }
  }

  async #rebuild(forLoad: boolean): Promise<Rebuilt> {
    const count = ++this.#rebuilds;
    this.#set(forLoad ? { status: 'processing', rebuilding: true } : { rebuilding: true });
    await this.services.paintedFrame();
    if (count !== this.#rebuilds) return 'superseded';
    const { sceneManager, primaryMetadata, primaryMesh, projector } = this.#inputs;
    const { grid, hideUnderSurvey, edgeBlendKm } = this.#state;
    if (!sceneManager || !projector || !primaryMetadata || !grid) {
      this.#set({ status: 'idle', rebuilding: false });
      return 'failed';
    }
    try {
      const { lonRange, latRange } = primaryMetadata;
      const footprint = hideUnderSurvey ? { lonMin: lonRange.min, lonMax: lonRange.max, latMin: latRange.min, latMax: latRange.max } : undefined;
      const mesh = buildContextSurface(grid, footprint, primaryMesh ?? undefined, projector, edgeBlendKm, (step, run) =>
        timedStep(step === 'fuse' ? CONTEXT_MEASURES.fuse : CONTEXT_MEASURES.mesh, run),
      );
      timedStep(CONTEXT_MEASURES.scene, () => {
        sceneManager.setGebcoContextMesh(mesh, grid.elevationRange);
        sceneManager.setGebcoColorMode(this.#state.colorMode);
        sceneManager.setGebcoOpacity(this.#state.opacity);
        sceneManager.setGebcoContextVisible(this.#inputs.visible);
      });
      this.#set({ status: 'ready', rebuilding: false });
      return 'done';
    } catch (error) {
      this.#set({ status: 'error', error: messageOf(error), rebuilding: false });
      return 'failed';
    }
  }

  #settingsRebuild(): void {
    if (this.#state.grid) void this.#rebuild(false);
  }

  #applyVisibility(): void {
    if (this.#state.grid) this.#inputs.sceneManager?.setGebcoContextVisible(this.#inputs.visible);
  }

  /** A typed margin: kept, marked as the user's, never fetched. */
  setMargin(km: number): void {
    if (!Number.isFinite(km)) return;
    this.#set({ marginKm: clampMarginKm(km), marginChangedByUser: true });
  }

  useAutoMargin(): void {
    const { primaryMetadata, projector } = this.#inputs;
    if (!primaryMetadata || !projector) return;
    this.setMargin(autoMarginKm(autoMarginMeters(primaryMetadata.lonRange, primaryMetadata.latRange, projector)));
  }

  setOpacity(opacity: number): void {
    this.#set({ opacity });
    this.#inputs.sceneManager?.setGebcoOpacity(opacity);
  }

  setColorMode(mode: GebcoColorMode): void {
    this.#set({ colorMode: mode });
    this.#inputs.sceneManager?.setGebcoColorMode(mode);
  }

  setHideUnderSurvey(on: boolean): void {
    if (on === this.#state.hideUnderSurvey) return;
    this.#set({ hideUnderSurvey: on });
    this.#settingsRebuild();
  }

  setEdgeBlend(km: number): void {
    if (!Number.isFinite(km)) return;
    const value = Math.min(MAX_EDGE_BLEND_KM, Math.max(0, km));
    if (value === this.#state.edgeBlendKm) return;
    this.#set({ edgeBlendKm: value });
    this.#settingsRebuild();
  }

  async deleteCachedCopy(): Promise<void> {
    const { projectId } = this.#inputs;
    if (!projectId || this.busy) return;
    try {
      await this.services.deleteCache(projectId);
      this.#set({ hasCache: false });
    } catch (error) {
      this.#set({ status: 'error', error: messageOf(error) });
    }
  }
}
