import * as THREE from 'three';
import type { GhostRenderer } from './ghosts';
import { DropLines, NoTerrainGrid } from './grid';
import { LabelZones, MeasurementRenderer } from './measurements';
import { CameraPathPreviewRenderer } from './paths';
import { HeightScaleRuler } from './rulers';
import type { SeaBounds, WaterStyle } from './sea';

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

/** What the manager calls on the ghosts; the entry stays inert until the vehicles' parts are handed in. */
export type GhostEntry = Pick<GhostRenderer, 'group' | 'dispose' | 'setFondClair' | 'setResolution' | 'onModelPlaced'>;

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
  cameraPathRenderer: CameraPathPreviewRenderer;
  measurementRenderer: MeasurementRenderer;
  modelRenderer: OwnedRenderer;
  vectorLayers: OwnedRenderer;
  heightScaleRenderer: HeightScaleRuler;
  terrainCursor: TerrainCursorRing;
  coverageTextures: { dispose(): void };
  imageryTextures: { dispose(): void };
  grille: NoTerrainGrid;
  chutes: DropLines;
  fantomeRenderer: GhostEntry;
}

function inert(name: string): OwnedRenderer {
  const group = new THREE.Group();
  group.name = name;
  return { group, dispose: () => group.removeFromParent() };
}

/** Builds the renderers the scene manager owns from the start; view is the element the canvas sits in. */
export function createSceneRenderers(view: HTMLElement): SceneRenderers {
  const zonesEtiquettes = new LabelZones(view);
  const measurementRenderer = new MeasurementRenderer();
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
  const grille = new NoTerrainGrid();
  const chutes = new DropLines();
  const fantomeRenderer: GhostEntry = { ...inert('fantomes'), setFondClair() {}, setResolution() {}, onModelPlaced() {} };
  const heightScaleRenderer = new HeightScaleRuler();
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
    cameraPathRenderer: new CameraPathPreviewRenderer(),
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

/** The realistic view's lens pass, made on demand; the underwater look fills it. */
export function createLensPass(): LensPass | null {
  return null;
}
