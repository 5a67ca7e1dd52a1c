import type * as THREE from 'three';
import type { WaterStyle } from '../terrain';
import type { MeasurementDrawing, PoiClusterDiscs, PoiMarkers } from './features/featureRenderers';
import type { RulerFrame } from './sea/depthTicks';
import type { ReadableZone } from './sea/rulerReadability';
import type { SeaBounds } from './sea/seaBounds';
import type { SceneRendererEngine } from './webglRenderer';

// What the scene manager calls on the renderers it owns. The renderers implement these
// and the registry (sceneRenderers.ts) builds them, so neither needs the other's module.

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

export interface MeasurementRenderer extends OwnedRenderer, MeasurementDrawing {
  hasLabels(): boolean;
  layout(view: LabelLayoutView): void;
}

export interface LabelZones {
  lire(now: number): readonly { x0: number; y0: number; x1: number; y1: number }[];
  dispose(): void;
}

export interface PoiRenderer extends OwnedRenderer, PoiMarkers {
  update(camera: THREE.PerspectiveCamera, width: number, height: number, now: number): void;
  dessinerToutPourCapture(camera: THREE.PerspectiveCamera): void;
  pickScreen(x: number, y: number): string | null;
  namesOf(ids: readonly string[]): string[];
}

export interface PoiClusterOverlay extends PoiClusterDiscs {
  cliquer(x: number, y: number): boolean;
  destroy(): void;
}

/** Where the height ruler stands: the hover point as drawn, and the view it is read in. */
export interface HeightScaleAnchor {
  anchorLocalPosition: THREE.Vector3;
  anchorTrueElevation: number;
  /** the frame height of sea level under the anchor (0 when left out) */
  surfaceLocalHeight?: number;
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
  setCote(side: number): void;
  setPas(step: number): void;
  setEncre(colour: number): void;
  setRatioPixels(ratio: number): void;
  setVisible(visible: boolean): void;
  dispose(): void;
}

export interface DropLines extends OwnedRenderer {
  setEncre(colour: number): void;
  /** Removes every drop line. */
  vider(): void;
  setResolution(width: number, height: number, ratio: number): void;
  /** A vehicle's drop line from its drawn position in the no-terrain frame; null hides it. The dash
   * scale is the line's screen pixels per metre (null keeps the last). */
  placer(vehicleId: string, drawn: THREE.Vector3Like | null, dashScale?: number | null): void;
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
  /** Draws the painted pairs again at a new exaggeration. */
  rebuild(exaggeration: number): void;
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
  /** x and z in the scene; sea level and bottom as true elevations */
  setBounds(bounds: SeaBounds): void;
  /** where a true elevation stands in the scene (null: at its own value) */
  setFrame(frame: RulerFrame | null): void;
  setVerticalExaggeration(factor: number): void;
  majLisibilite(
    camera: THREE.PerspectiveCamera,
    width: number,
    height: number,
    zone: ReadableZone,
    exclusions?: readonly { x0: number; y0: number; x1: number; y1: number }[],
  ): void;
}

export interface LensPass {
  mesurer(width: number, height: number, ratio: number): void;
  rendre(seconds: number): void;
  regler(settings: { gain?: number; objectif?: boolean | number }): void;
  detruire(): void;
}

export interface LensPassParts {
  renderer: SceneRendererEngine;
  scene: THREE.Scene;
  camera: THREE.PerspectiveCamera;
}
