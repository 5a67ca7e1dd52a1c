import * as THREE from 'three';
import { ImageryCompositor } from './imagery';
import { ModelAssetCache } from './models';
import { TerrainCursorRing } from './pointer/TerrainCursorRing';
import { GhostRenderer, vehicleGhostParts } from './ghosts';
import { DropLines as DashedDropLines, NoTerrainGrid as NoTerrainGridMesh } from './grid';
import { LabelZones as LabelZonesView, MeasurementAddQueue, MeasurementRenderer as MeasurementView } from './measurements';
import { CameraPathPreviewRenderer } from './paths';
import { HeightScaleRuler as HeightScaleRulerView } from './rulers';
import type {
  MeasurementRenderer,
  LabelZones,
  PoiRenderer,
  PoiClusterOverlay,
  HeightScaleRuler,
  NoTerrainGrid,
  DropLines,
  SeaVolume,
  DepthScaleRuler,
  LensPass,
  LensPassParts,
} from './renderer';
import {
  inertWaveOverlay,
  type CameraPathPreview,
  type CtdCastRenderer,
  type CurrentArrowRenderer,
  type ModelCache,
  type ModelInstancesLayer,
  type RelnavLineRenderer,
  type UnderwaterLook,
  type UnderwaterLookParts,
  type VectorLayerRenderer,
  type WaveOverlay,
} from './features/featureRenderers';
import { VehicleFleetLayer } from './vehicles/VehicleFleetLayer';
import { CameraFovLayer, CoverageTextures } from './coverage';
import { DepthScaleRuler as SeaDepthRuler, SeaVolume as SeaVolumeMesh, type SeaBounds } from './sea';
import { LensPass as UnderwaterLens, UnderwaterLook as WaterLook } from './underwater';

// Every renderer the scene manager owns comes from here. A feature whose renderer is
// not built yet has an empty slot (null): its calls do nothing and its questions
// answer empty, as the feature surface says.

export type { VehicleFleetLayer, TerrainCursorRing };

/** The replay ghosts, dressed from the vehicles' model cache, node and trail store. */
export type GhostEntry = GhostRenderer;

export type RelnavLines = RelnavLineRenderer;

export interface SceneRenderers {
  zonesEtiquettes: LabelZones;
  vehicleFleet: VehicleFleetLayer;
  cameraFov: CameraFovLayer;
  relativeNavigationLines: RelnavLines | null;
  poiRenderer: PoiRenderer | null;
  couchePoi: PoiClusterOverlay | null;
  ctdCastRenderer: CtdCastRenderer | null;
  currentArrowRenderer: CurrentArrowRenderer | null;
  cameraPathRenderer: CameraPathPreview;
  measurementRenderer: MeasurementRenderer;
  /** Where the scene's measurements go in: drawn a slice a frame. */
  measurementQueue: MeasurementAddQueue;
  modelRenderer: ModelInstancesLayer | null;
  modelAssetCache: ModelCache;
  vectorLayers: VectorLayerRenderer | null;
  heightScaleRenderer: HeightScaleRuler;
  terrainCursor: TerrainCursorRing;
  coverageTextures: CoverageTextures;
  imageryTextures: ImageryCompositor | null;
  grille: NoTerrainGrid;
  chutes: DropLines;
  fantomeRenderer: GhostEntry;
}

/** Builds the renderers the scene manager owns from the start; view is the element the canvas sits in. */
export function createSceneRenderers(view: HTMLElement): SceneRenderers {
  const zonesEtiquettes: LabelZones = new LabelZonesView(view);
  const measurementRenderer: MeasurementRenderer = new MeasurementView();

  // The vehicles in the scene share the parsed models with the placed ones.
  const modelAssetCache = new ModelAssetCache();
  const vehicleFleet = new VehicleFleetLayer({ cache: modelAssetCache });
  const grille: NoTerrainGrid = new NoTerrainGridMesh();
  const chutes: DropLines = new DashedDropLines();

  const fantomeRenderer: GhostEntry = new GhostRenderer(vehicleGhostParts(modelAssetCache, vehicleFleet));
  const heightScaleRenderer: HeightScaleRuler = new HeightScaleRulerView();

  // The ring under the pointer.
  const terrainCursor = new TerrainCursorRing();
  const renderers: SceneRenderers = {
    zonesEtiquettes,
    vehicleFleet,
    cameraFov: new CameraFovLayer(),
    // The relative navigation of the vehicles.
    relativeNavigationLines: null,
    // The points of interest fill these two.
    poiRenderer: null,
    couchePoi: null,
    // The oceanographic data fills these two.
    ctdCastRenderer: null,
    currentArrowRenderer: null,
    cameraPathRenderer: new CameraPathPreviewRenderer(),
    measurementRenderer,
    // The vector and model layers fill these.
    modelRenderer: null,
    modelAssetCache,
    vectorLayers: null,
    heightScaleRenderer,
    terrainCursor,
    coverageTextures: new CoverageTextures(),
    imageryTextures: new ImageryCompositor(),
    grille,
    chutes,
    fantomeRenderer,
    measurementQueue: new MeasurementAddQueue(() => renderers.measurementRenderer),
  };
  return renderers;
}

/** A terrain layer's sea volume, hidden until its style shows it. */
export function createSeaVolume(): SeaVolume {
  return new SeaVolumeMesh();
}

const EMPTY_SEA: SeaBounds = { minX: 0, maxX: 0, minZ: 0, maxZ: 0, seaLevel: 0, bottomElevation: 0 };

/** The depth ruler of the terrain layers; its bounds come with the first layer that shows it. */
export function createDepthScaleRuler(): DepthScaleRuler {
  return new SeaDepthRuler(EMPTY_SEA);
}

/** The realistic view's lens pass, made on demand (null: draw plainly). */
export function createLensPass(parts?: LensPassParts): LensPass | null {
  if (!parts) return null;
  // The manager keeps a narrowed view of its renderer; the composer needs the whole of it.
  return new UnderwaterLens(parts.renderer as unknown as THREE.WebGLRenderer, parts.scene, parts.camera);
}

/** The realistic view's look, made on demand; the underwater look fills it. */
export function createUnderwaterLook(parts: UnderwaterLookParts): UnderwaterLook {
  const look = new WaterLook(parts.scene, parts.camera, parts.headlight, parts.hemisphere, (grain) => parts.setGrain(grain));
  return {
    get active() {
      return look.actif;
    },
    activer: () => look.activer(),
    desactiver: () => look.desactiver(),
    regler: (settings) => look.regler(settings),
    animer: (dt, depth, altitude) => look.majAnimation(dt, depth, altitude),
    holdBackground: (colour) => look.holdBackground(colour),
    dispose: () => look.detruire(),
  };
}

/** A wave surface over a terrain at its sea level, made on demand; the wave forecasts fill it. */
export function createWaveOverlay(_data: unknown, seaLevel: number): WaveOverlay {
  return inertWaveOverlay(seaLevel);
}
