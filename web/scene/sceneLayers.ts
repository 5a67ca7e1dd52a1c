import type { CameraMoves } from './camera';
import type { SceneLayer } from './core';
import { CameraFovLayer, CoverageTextures } from './coverage';
import type { COVERAGE_LAYER, CoverageDraping, CoverageTextures as DrapedCoverage } from './features/coverage';
import type { CurrentPlayback } from './features/currentPlayback';
import type { GebcoContext } from './features/gebcoContext';
import type { POI_CLUSTER_LAYER, POI_LAYER, PoiClusterDiscs, PoiMarkers } from './features/pointsOfInterest';
import type { IMAGERY_LAYER, ImageryCompositor as DrapedImagery } from './features/imagery';
import type { RelativeNavigation } from './features/relativeNavigation';
import type { WavesAndBoat } from './features/wavesAndBoat';
import type { CAMERA_FOV_LAYER, CameraFovLayer as VehicleCones, SceneVehicles } from './features/vehicles';
import type { VECTOR_LAYER, VectorLayerDrawing } from './features/vectorLayers';
import { GhostRenderer, vehicleGhostParts, type GhostPass } from './ghosts';
import { DropLines, NoTerrainGrid } from './grid';
import { ImageryCompositor } from './imagery';
import { MeasurementsLayer } from './measurements/MeasurementsLayer';
import type { NoTerrainMode } from './modes/noTerrainMode';
import type { RealisticView } from './modes/realisticView';
import { ModelAssetCache } from './models';
import { CameraPathPreviewRenderer } from './paths';
import { TerrainCursorRing, type ClusterDiscClicks, type PointerInput, type PoiPicks } from './pointer';
import { PoiClusterLayer, PoiRenderer } from './pois';
import { RelnavLines } from './relnav';
import { HeightScaleRuler } from './rulers';
import type { TerrainLayers } from './terrain/terrainLayers';
import { AdaptiveGridLayer, DepthRulerLayer, SeaVolumesLayer, TerrainDetailLayer, type TerrainDetailDeps } from './terrain/terrainSceneLayers';
import { VectorLayerRenderer } from './vectors';
import { VehicleFleetLayer } from './vehicles';

// The one list of the scene's layers, in attach order: the scene draws their objects in
// this order and disposes them in reverse (the model cache last, after everything that
// borrows from it; the passes over the vehicles and the pointer first). A new layer is one
// entry here; a feature not built yet has none.

/** What the drawn layers call back into the scene for. */
export interface DrawnLayerCalls {
  /** Frames several points: a click on a cluster disc. */
  focusPois(ids: readonly string[]): void;
}

/** The layers that draw from the start, by name; the manager's parts are built on them. */
export function createDrawnLayers(view: HTMLElement, calls: DrawnLayerCalls) {
  // The vehicles in the scene share the parsed models with the placed ones.
  const modelAssetCache = new ModelAssetCache();
  const vehicleFleet = new VehicleFleetLayer({ cache: modelAssetCache });
  const poiRenderer = new PoiRenderer();
  return {
    modelAssetCache,
    terrainCursor: new TerrainCursorRing(),
    // Their callers reach these by id: each carries that id and meets what its callers type.
    coverageTextures: new CoverageTextures() satisfies DrapedCoverage & { id: typeof COVERAGE_LAYER },
    imageryTextures: new ImageryCompositor() satisfies DrapedImagery & { id: typeof IMAGERY_LAYER },
    vectorLayers: new VectorLayerRenderer() satisfies VectorLayerDrawing & { id: typeof VECTOR_LAYER },
    vehicleFleet,
    cameraFov: new CameraFovLayer() satisfies VehicleCones & { id: typeof CAMERA_FOV_LAYER },
    relnavLines: new RelnavLines(),
    cameraPathRenderer: new CameraPathPreviewRenderer(),
    measurements: new MeasurementsLayer(view),
    heightScaleRenderer: new HeightScaleRuler(),
    grille: new NoTerrainGrid(),
    chutes: new DropLines(),
    fantomeRenderer: new GhostRenderer(vehicleGhostParts(modelAssetCache, vehicleFleet)),
    poiRenderer: poiRenderer satisfies PoiMarkers & PoiPicks & { id: typeof POI_LAYER },
    couchePoi: new PoiClusterLayer(
      (ids) => calls.focusPois(ids),
      (ids) => poiRenderer.namesOf(ids),
    ) satisfies PoiClusterDiscs & ClusterDiscClicks & { id: typeof POI_CLUSTER_LAYER },
  };
}

export type DrawnLayers = ReturnType<typeof createDrawnLayers>;

/** The parts of the manager that run as layers: the terrain's, the passes and the feature surfaces. */
export interface LayerParts {
  terrain: TerrainLayers;
  terrainDetail: TerrainDetailDeps;
  vehicles: SceneVehicles;
  ghostPass: GhostPass;
  realisticView: RealisticView;
  pointer: PointerInput;
  moves: CameraMoves;
  waves: WavesAndBoat;
  currentPlayback: CurrentPlayback;
  sansTerrain: NoTerrainMode;
  coverage: CoverageDraping;
  relativeNavigation: RelativeNavigation;
  gebcoContext: GebcoContext;
}

export function sceneLayers(d: DrawnLayers, p: LayerParts): SceneLayer[] {
  return [
    d.modelAssetCache,
    new TerrainDetailLayer(p.terrain, p.terrainDetail),
    new AdaptiveGridLayer(p.terrain),
    new SeaVolumesLayer(p.terrain),
    new DepthRulerLayer(p.terrain, (now) => d.measurements.zonesEtiquettes.lire(now)),
    d.terrainCursor,
    d.coverageTextures,
    d.imageryTextures,
    d.vectorLayers,
    d.vehicleFleet,
    d.cameraFov,
    d.relnavLines,
    d.cameraPathRenderer,
    d.measurements,
    d.heightScaleRenderer,
    d.grille,
    d.chutes,
    d.fantomeRenderer,
    // Pins over the other things, the discs over the pins.
    d.poiRenderer,
    d.couchePoi,
    p.realisticView,
    p.vehicles,
    p.ghostPass,
    p.pointer,
    p.moves,
    p.waves,
    // The boat rides the waves; it has a step of its own, after the current arrows'.
    { id: 'boatProp', step: 'boatProp', frame: () => p.waves.updateBoat() },
    p.currentPlayback,
    // The grid sizes itself from the positions the vehicle and ghost passes collect.
    { id: 'sansTerrain', step: 'noTerrainGrid', frame: () => p.sansTerrain.update() },
    p.coverage,
    p.relativeNavigation,
    p.gebcoContext,
  ];
}
