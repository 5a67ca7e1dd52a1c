import * as THREE from 'three';
import { ModelAssetCache } from './models';
import { TerrainCursorRing } from './pointer/TerrainCursorRing';
import type { SeaBounds, WaterStyle } from './sea';
import { VehicleFleetLayer } from './vehicles/VehicleFleetLayer';

// Every renderer the scene manager owns comes from here, typed by what the
// manager calls on it. An entry not built yet is inert: an empty group, calls
// that do nothing, empty picks, and the neutral answers the manager relies on.

/** The shape every owned renderer shares. */
export interface OwnedRenderer {
  readonly group: THREE.Group;
  dispose(): void;
}

export interface LabelLayoutView {
  camera: THREE.PerspectiveCamera;
  largeur: number;
  hauteur: number;
  ratio: number;
  libre: { x0: number; y0: number; x1: number; y1: number };
  exclusions: readonly { x0: number; y0: number; x1: number; y1: number }[] | null;
}

export interface MeasurementRenderer extends OwnedRenderer {
  hasLabels(): boolean;
  layout(view: LabelLayoutView): void;
}

export interface LabelZones {
  lire(now: number): readonly { x0: number; y0: number; x1: number; y1: number }[];
  dispose(): void;
}

export interface PoiRenderer extends OwnedRenderer {
  update(camera: THREE.PerspectiveCamera, width: number, height: number, now: number): void;
  dessinerToutPourCapture(camera: THREE.PerspectiveCamera): void;
  pickScreen(x: number, y: number): string | null;
  namesOf(ids: readonly string[]): string[];
}

export interface PoiClusterOverlay {
  cliquer(x: number, y: number): boolean;
  destroy(): void;
}

export type { VehicleFleetLayer, TerrainCursorRing };

/** Where the height ruler stands: the hover point as drawn, and the view it is read in. */
export interface HeightScaleAnchor {
  anchorLocalPosition: THREE.Vector3;
  anchorTrueElevation: number;
  exaggeration: number;
  distanceToCamera: number;
  verticalFovDegrees: number;
  viewportHeightPx: number;
}

export interface HeightScaleRuler extends OwnedRenderer {
  /** Shows the ruler at the anchor, or hides it for null. */
  update(anchor: HeightScaleAnchor | null): void;
}

export interface NoTerrainGrid {
  readonly mesh: THREE.Object3D;
  getCote(): number;
  setEncre(colour: number): void;
  setRatioPixels(ratio: number): void;
  setVisible(visible: boolean): void;
  dispose(): void;
}

export interface DropLines extends OwnedRenderer {
  setEncre(colour: number): void;
  setResolution(width: number, height: number, ratio: number): void;
  /** A vehicle's drop line from its drawn position in the no-terrain frame; null hides it. */
  placer(vehicleId: string, drawn: THREE.Vector3Like | null): void;
}

export interface CameraFovLayer extends OwnedRenderer {
  /** The view cone from its apex to the four corner hits, all as drawn. */
  show(vehicleId: string, apex: THREE.Vector3, corners: readonly THREE.Vector3[]): void;
  hide(vehicleId: string): void;
  remove(vehicleId: string): void;
}

/** A vehicle's tether from its anchor; heights true, drawn with the exaggeration. */
export interface TetherLine extends OwnedRenderer {
  update(anchor: THREE.Vector3Like, vehicle: THREE.Vector3Like, length: number, exaggeration: number): void;
  setVisible(visible: boolean): void;
}

/** The painted swath behind a surveying vehicle; heights true, drawn with the exaggeration. */
export interface SurveyCorridor extends OwnedRenderer {
  addSegment(left: THREE.Vector3Like, right: THREE.Vector3Like, exaggeration: number): void;
  clear(): void;
  isEmpty(): boolean;
}

export interface GhostRenderer extends OwnedRenderer {
  setFondClair(light: boolean): void;
  setResolution(width: number, height: number, ratio: number): void;
  onModelPlaced(listener: (() => void) | null): void;
}

export interface RelnavLines extends OwnedRenderer {
  setResolution(width: number, height: number): void;
}

export interface SeaVolume extends OwnedRenderer {
  getSeaLevel(): number;
  update(seconds: number): void;
  setBounds(bounds: SeaBounds): void;
  setStyle(style: WaterStyle): void;
  setVerticalExaggeration(factor: number): void;
}

export interface DepthScaleRuler extends OwnedRenderer {
  readonly visible: boolean;
  setVisible(visible: boolean): void;
  setBounds(bounds: SeaBounds): void;
  setVerticalExaggeration(factor: number): void;
}

export interface LensPass {
  mesurer(width: number, height: number, ratio: number): void;
  rendre(seconds: number): void;
  detruire(): void;
}

export interface SceneRenderers {
  zonesEtiquettes: LabelZones;
  vehicleFleet: VehicleFleetLayer;
  cameraFov: CameraFovLayer;
  relativeNavigationLines: RelnavLines;
  poiRenderer: PoiRenderer;
  couchePoi: PoiClusterOverlay;
  ctdCastRenderer: OwnedRenderer;
  currentArrowRenderer: OwnedRenderer;
  cameraPathRenderer: OwnedRenderer;
  measurementRenderer: MeasurementRenderer;
  modelRenderer: OwnedRenderer;
  modelAssetCache: ModelAssetCache;
  vectorLayers: OwnedRenderer;
  heightScaleRenderer: HeightScaleRuler;
  terrainCursor: TerrainCursorRing;
  coverageTextures: { dispose(): void };
  imageryTextures: { dispose(): void };
  grille: NoTerrainGrid;
  chutes: DropLines;
  fantomeRenderer: GhostRenderer;
}

const NO_TERRAIN_GRID_SIDE = 1600;

function inert(name: string): OwnedRenderer {
  const group = new THREE.Group();
  group.name = name;
  return { group, dispose: () => group.removeFromParent() };
}

/** Builds the renderers the scene manager owns from the start. */
export function createSceneRenderers(): SceneRenderers {
  // The measurement labels fill these two.
  const zonesEtiquettes: LabelZones = { lire: () => [], dispose() {} };
  const measurementRenderer: MeasurementRenderer = { ...inert('mesures'), hasLabels: () => false, layout() {} };
  // The points of interest fill these two.
  const poiRenderer: PoiRenderer = {
    ...inert('pois'),
    update() {},
    dessinerToutPourCapture() {},
    pickScreen: () => null,
    namesOf: () => [],
  };
  const couchePoi: PoiClusterOverlay = { cliquer: () => false, destroy() {} };
  // The vehicles in the scene share the parsed models with the placed ones.
  const modelAssetCache = new ModelAssetCache();
  const vehicleFleet = new VehicleFleetLayer({ cache: modelAssetCache });
  // The rulers, no-terrain grid, drop lines and ghosts fill these four.
  const gridMesh = new THREE.Group();
  gridMesh.name = 'grille-sans-terrain';
  const grille: NoTerrainGrid = {
    mesh: gridMesh,
    getCote: () => NO_TERRAIN_GRID_SIDE,
    setEncre() {},
    setRatioPixels() {},
    setVisible: (visible) => {
      gridMesh.visible = visible;
    },
    dispose: () => gridMesh.removeFromParent(),
  };
  const chutes: DropLines = { ...inert('chutes'), setEncre() {}, setResolution() {}, placer() {} };
  const fantomeRenderer: GhostRenderer = { ...inert('fantomes'), setFondClair() {}, setResolution() {}, onModelPlaced() {} };
  const heightScaleRenderer: HeightScaleRuler = { ...inert('regle-hauteur'), update() {} };
  // The ring under the pointer.
  const terrainCursor = new TerrainCursorRing();
  // The relative navigation of the vehicles.
  const relativeNavigationLines: RelnavLines = { ...inert('navigation-relative'), setResolution() {} };
  return {
    zonesEtiquettes,
    vehicleFleet,
    // The dives' camera coverage fills this and the coverage textures.
    cameraFov: { ...inert('cones-camera'), show() {}, hide() {}, remove() {} },
    relativeNavigationLines,
    poiRenderer,
    couchePoi,
    // The oceanographic data fills these two.
    ctdCastRenderer: inert('ctd'),
    currentArrowRenderer: inert('courants'),
    // The camera path preview.
    cameraPathRenderer: inert('chemins-camera'),
    measurementRenderer,
    // The imagery, vector and model layers fill these and the imagery compositor.
    modelRenderer: inert('modeles'),
    modelAssetCache,
    vectorLayers: inert('couches-vecteur'),
    heightScaleRenderer,
    terrainCursor,
    coverageTextures: { dispose() {} },
    imageryTextures: { dispose() {} },
    grille,
    chutes,
    fantomeRenderer,
  };
}

/** A terrain layer's sea volume; the sea volume renderer fills it. */
export function createSeaVolume(): SeaVolume {
  return { ...inert('mer'), getSeaLevel: () => 0, update() {}, setBounds() {}, setStyle() {}, setVerticalExaggeration() {} };
}

/** A terrain layer's depth ruler; the sea volume renderer fills it. */
export function createDepthScaleRuler(): DepthScaleRuler {
  const entry = inert('echelle-profondeur');
  return {
    ...entry,
    get visible() {
      return entry.group.visible;
    },
    setVisible: (visible) => {
      entry.group.visible = visible;
    },
    setBounds() {},
    setVerticalExaggeration() {},
  };
}

/** A vehicle's tether, made on demand; the sea and underwater look fills it. */
export function createTetherLine(): TetherLine {
  return { ...inert('ombilical'), update() {}, setVisible() {} };
}

/** A vehicle's survey corridor, made on demand; the sea and underwater look fills it. */
export function createSurveyCorridor(): SurveyCorridor {
  let segments = 0;
  return {
    ...inert('couloir'),
    addSegment: () => {
      segments += 1;
    },
    clear: () => {
      segments = 0;
    },
    isEmpty: () => segments === 0,
  };
}

/** The realistic view's lens pass, made on demand; the underwater look fills it. */
export function createLensPass(): LensPass | null {
  return null;
}
