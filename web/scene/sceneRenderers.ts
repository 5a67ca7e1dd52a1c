import * as THREE from 'three';
import { DepthScaleRuler as SeaDepthRuler, SeaVolume as SeaVolumeMesh, type ReadableZone, type SeaBounds, type WaterStyle } from './sea';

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

export interface VehicleFleetLayer extends OwnedRenderer {
  /** Called whenever a vehicle gets its model, so its shaders can be warmed. */
  onModelAttached(listener: (() => void) | null): void;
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
}

export interface GhostRenderer extends OwnedRenderer {
  setFondClair(light: boolean): void;
  setResolution(width: number, height: number, ratio: number): void;
  onModelPlaced(listener: (() => void) | null): void;
}

export interface RelnavLines extends OwnedRenderer {
  setResolution(width: number, height: number): void;
}

export interface TerrainCursorRing extends OwnedRenderer {
  mettreAEchelle(camera: THREE.PerspectiveCamera): void;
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
  majLisibilite(camera: THREE.PerspectiveCamera, width: number, height: number, zone: ReadableZone): void;
}

export interface LensPass {
  mesurer(width: number, height: number, ratio: number): void;
  rendre(seconds: number): void;
  detruire(): void;
}

export interface SceneRenderers {
  zonesEtiquettes: LabelZones;
  vehicleFleet: VehicleFleetLayer;
  cameraFov: OwnedRenderer;
  relativeNavigationLines: RelnavLines;
  poiRenderer: PoiRenderer;
  couchePoi: PoiClusterOverlay;
  ctdCastRenderer: OwnedRenderer;
  currentArrowRenderer: OwnedRenderer;
  cameraPathRenderer: OwnedRenderer;
  measurementRenderer: MeasurementRenderer;
  modelRenderer: OwnedRenderer;
  vectorLayers: OwnedRenderer;
  heightScaleRenderer: OwnedRenderer;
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
  // The vehicles in the scene.
  const vehicleFleet: VehicleFleetLayer = { ...inert('vehicules'), onModelAttached() {} };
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
  const chutes: DropLines = { ...inert('chutes'), setEncre() {}, setResolution() {} };
  const fantomeRenderer: GhostRenderer = { ...inert('fantomes'), setFondClair() {}, setResolution() {}, onModelPlaced() {} };
  const heightScaleRenderer = inert('regle-hauteur');
  // The sea and underwater look.
  const terrainCursor: TerrainCursorRing = { ...inert('curseur-terrain'), mettreAEchelle() {} };
  // The relative navigation of the vehicles.
  const relativeNavigationLines: RelnavLines = { ...inert('navigation-relative'), setResolution() {} };
  return {
    zonesEtiquettes,
    vehicleFleet,
    // The dives' camera coverage fills this and the coverage textures.
    cameraFov: inert('cones-camera'),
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

/** A terrain layer's sea volume, hidden until its style shows it. */
export function createSeaVolume(): SeaVolume {
  return new SeaVolumeMesh();
}

const EMPTY_SEA: SeaBounds = { minX: 0, maxX: 0, minZ: 0, maxZ: 0, seaLevel: 0, bottomElevation: 0 };

/** The depth ruler of the terrain layers; its bounds come with the first layer that shows it. */
export function createDepthScaleRuler(): DepthScaleRuler {
  return new SeaDepthRuler(EMPTY_SEA);
}

/** The realistic view's lens pass, made on demand; the underwater look fills it. */
export function createLensPass(): LensPass | null {
  return null;
}
