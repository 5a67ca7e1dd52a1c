import type { TerrainHit } from './terrainHit';

export const CLUSTER_GUARD_MS = 400;

export interface MeasurementClick {
  layerId: string;
  lat: number;
  lon: number;
  elevation: number;
  localX: number;
  localZ: number;
}

/** What a click reaches: each callback null until a tool sets it. */
export interface PointerCallbacks {
  onTerrainClickForMeasurement: ((hit: MeasurementClick) => void) | null;
  onMeasurementFinish: (() => void) | null;
  onPoiMarkerClick: ((poiId: string, keys: { ctrl: boolean; shift: boolean }) => void) | null;
  onTerrainClickForPoi: ((hit: TerrainHit) => void) | null;
  onPoiBackgroundClick: (() => void) | null;
  onModelMarkerClick: ((instanceId: string) => void) | null;
  onTerrainClickForModel: ((hit: TerrainHit) => void) | null;
  onModelBackgroundClick: (() => void) | null;
  onCtdCastMarkerClick: ((castId: string) => void) | null;
  onCtdCastBackgroundClick: (() => void) | null;
}

export const noCallbacks = (): PointerCallbacks => ({
  onTerrainClickForMeasurement: null,
  onMeasurementFinish: null,
  onPoiMarkerClick: null,
  onTerrainClickForPoi: null,
  onPoiBackgroundClick: null,
  onModelMarkerClick: null,
  onTerrainClickForModel: null,
  onModelBackgroundClick: null,
  onCtdCastMarkerClick: null,
  onCtdCastBackgroundClick: null,
});

export interface ToolModes {
  measurementActive: boolean;
  poiToolMode: 'select' | 'add';
  modelToolMode: 'select' | 'place';
  boatPlaceMode: boolean;
}

/** The picks a click runs, each against the ray already set for this pointer position. */
export interface ClickPicks {
  /** The terrain-or-context hit with its true elevation. */
  terrainHit(): { hit: TerrainHit; elevation: number } | null;
  /** A cluster disc at the container position: it frames its points and answers true. */
  clusterDisc(x: number, y: number): boolean;
  poi(x: number, y: number): string | null;
  model(): string | null;
  ctdCast(): string | null;
  placeBoat(x: number, z: number): void;
}

export interface ClickEvent {
  /** Container-relative position. */
  x: number;
  y: number;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  time: number;
}

/** The single-click order: the first that matches takes the click. Returns the time of a disc click, if any. */
export function runClickOrder(event: ClickEvent, modes: ToolModes, picks: ClickPicks, cb: PointerCallbacks): number | null {
  if (modes.measurementActive) {
    const found = picks.terrainHit();
    if (found) {
      const { hit, elevation } = found;
      cb.onTerrainClickForMeasurement?.({ layerId: hit.layerId, lat: hit.lat, lon: hit.lon, elevation, localX: hit.localX, localZ: hit.localZ });
    }
    return null;
  }
  if (picks.clusterDisc(event.x, event.y)) return event.time;
  const poi = picks.poi(event.x, event.y);
  if (poi !== null) {
    cb.onPoiMarkerClick?.(poi, { ctrl: event.ctrlKey || event.metaKey, shift: event.shiftKey });
    return null;
  }
  const model = picks.model();
  if (model !== null) {
    cb.onModelMarkerClick?.(model);
    return null;
  }
  const cast = picks.ctdCast();
  if (cast !== null) {
    cb.onCtdCastMarkerClick?.(cast);
    return null;
  }
  if (modes.boatPlaceMode) {
    const found = picks.terrainHit();
    if (found) picks.placeBoat(found.hit.localX, found.hit.localZ);
    return null;
  }
  if (modes.poiToolMode === 'add') {
    const found = picks.terrainHit();
    if (found) cb.onTerrainClickForPoi?.(found.hit);
    return null;
  }
  if (modes.modelToolMode === 'place') {
    const found = picks.terrainHit();
    if (found) cb.onTerrainClickForModel?.(found.hit);
    return null;
  }
  cb.onPoiBackgroundClick?.();
  cb.onModelBackgroundClick?.();
  cb.onCtdCastBackgroundClick?.();
  return null;
}

export interface DoubleClickActions {
  lastDiscClickAt: number;
  markerDoubleClick(): boolean;
  pivot(): boolean;
}

/** A double click's own action; false when it did nothing and the click order runs instead. */
export function runDoubleClick(time: number, modes: ToolModes, actions: DoubleClickActions, cb: PointerCallbacks): boolean {
  if (time - actions.lastDiscClickAt < CLUSTER_GUARD_MS) return true;
  if (modes.measurementActive) {
    cb.onMeasurementFinish?.();
    return true;
  }
  return actions.markerDoubleClick() || actions.pivot();
}
