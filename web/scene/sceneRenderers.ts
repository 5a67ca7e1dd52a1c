import * as THREE from 'three';
import { DepthScaleRuler as SeaDepthRuler, SeaVolume as SeaVolumeMesh, type ReadableZone, type SeaBounds, type WaterStyle } from './sea';
import { SurveyCorridor as CorridorMesh, TetherLine as TetherMesh } from './tether';
import { LensPass as UnderwaterLens, UnderwaterLook as WaterLook, type UnderwaterSettings } from './underwater';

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
  regler(settings: { gain?: number; objectif?: boolean | number }): void;
  detruire(): void;
}

export interface UnderwaterLook {
  readonly actif: boolean;
  activer(): void;
  desactiver(): void;
  regler(settings: Partial<UnderwaterSettings>): void;
  /** dt in seconds, camera depth in metres (positive down), altitude above the seabed or null. */
  majAnimation(dt: number, depth: number, altitude: number | null): void;
  /** While active, keeps a new background colour for when the look ends. */
  retenirFond(colour: number): void;
  detruire(): void;
}

export interface Point3 {
  x: number;
  y: number;
  z: number;
}

export interface TetherRenderer extends OwnedRenderer {
  /** Anchor and vehicle in true heights. */
  poser(anchor: Point3, vehicle: Point3, length: number, exaggeration: number): void;
  cacher(): void;
}

export interface CorridorRenderer extends OwnedRenderer {
  ajouter(left: Point3, right: Point3, exaggeration: number): void;
  vide(): boolean;
  dernier(): { x: number; z: number } | null;
  reconstruire(exaggeration: number): void;
  effacer(): void;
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

/** The realistic view's lens pass, made on demand. */
export function createLensPass(renderer: Pick<THREE.WebGLRenderer, 'domElement'>, scene: THREE.Scene, camera: THREE.Camera): LensPass {
  // The manager keeps a narrowed view of its renderer; the composer needs the whole of it.
  return new UnderwaterLens(renderer as THREE.WebGLRenderer, scene, camera);
}

/** The realistic view's look, made on demand; `setGrain` gives every terrain material its grain. */
export function createUnderwaterLook(
  scene: THREE.Scene,
  camera: THREE.PerspectiveCamera,
  headlight: THREE.Light,
  hemisphere: THREE.HemisphereLight,
  setGrain: (grain: number) => void,
): UnderwaterLook {
  return new WaterLook(scene, camera, headlight, hemisphere, setGrain);
}

/** A piloted vehicle's tether, made on its first use; starts hidden. */
export function createTetherLine(): TetherRenderer {
  return new TetherMesh();
}

/** A piloted vehicle's survey corridor, made when first switched on. */
export function createSurveyCorridor(): CorridorRenderer {
  return new CorridorMesh();
}
