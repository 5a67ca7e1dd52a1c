import * as THREE from 'three';
import type { EnuProjector } from '../../geo';

// What the feature surface calls on the renderers of other features, and the
// inert stand-ins the scene owns until each feature brings its real one.

interface Owned {
  readonly group: THREE.Group;
  dispose(): void;
}

/** A scene point in its layer's frame, heights drawn (exaggerated). */
export type ScenePoint = { x: number; y: number; z: number };

export interface PlacedFrame {
  projector: EnuProjector;
  exaggeration: number;
}

export interface RelnavLineEntry {
  key: string;
  from: THREE.Vector3;
  to: THREE.Vector3;
  trend: unknown;
  visible: boolean;
  alerte: boolean;
}

export interface RelnavLineRenderer extends Owned {
  setResolution(width: number, height: number): void;
  /** Draws the listed lines and removes those whose key is gone. */
  update(lines: readonly RelnavLineEntry[]): void;
}

export type { ImageryTextureInput } from '../imagery';
export type { ImageryCompositor } from '../imagery';

export interface VectorLayerInput {
  id: string;
  [key: string]: unknown;
}

export interface VectorLayerRenderer extends Owned {
  setLayer(input: VectorLayerInput, projector: EnuProjector, exaggeration: number): void;
  removeLayer(vectorId: string): void;
  setVisible(vectorId: string, visible: boolean): void;
  setOpacity(vectorId: string, opacity: number): void;
  setColor(vectorId: string, colour: string): void;
}

export interface PoiInput {
  id: string;
  [key: string]: unknown;
}

export interface PoiMarkers {
  update(camera: THREE.PerspectiveCamera, width: number, height: number, now: number): void;
  readonly versionGrappes: number;
  readonly versionCentres: number;
  grappes(): readonly unknown[];
  centres(): readonly unknown[];
  /** Places or replaces one marker. */
  upsert(poi: PoiInput, frame: PlacedFrame): void;
  remove(poiId: string): void;
  ids(): Iterable<string>;
  markerPosition(poiId: string): THREE.Vector3 | null;
  setSelected(poiId: string | null): void;
  setVisible(visible: boolean): void;
  setFilter(ids: ReadonlySet<string> | null): void;
  setChoice(ids: ReadonlySet<string>): void;
  setHover(poiId: string | null): void;
  setClustering(on: boolean): void;
}

export interface PoiClusterDiscs {
  poser(clusters: readonly unknown[]): void;
  placer(centres: readonly unknown[], width: number, height: number): void;
}

export interface MeasurementInput {
  id: string;
  points: readonly { localX: number; elevation: number; localZ: number }[];
  labelText: string;
  selected: boolean;
  closed: boolean;
}

export interface MeasurementDrawing {
  /** Points in the scene, heights already exaggerated. */
  upsert(measurement: { id: string; points: readonly THREE.Vector3Like[]; labelText?: string | null; selected: boolean; closed: boolean }): void;
  upsertMany(measurements: readonly { id: string; points: readonly THREE.Vector3Like[]; labelText?: string | null; selected: boolean; closed: boolean }[]): void;
  remove(id: string): void;
  setLayerVisible(visible: boolean): void;
}

export interface ModelInstanceInput {
  id: string;
  [key: string]: unknown;
}

/** What the features ask of the shared model cache. */
export interface ModelCache {
  isAssetLoaded(key: string): boolean;
  /** Parses an asset once under its key. */
  ensureAssetLoaded(key: string, format: 'glb', bytes: Uint8Array): Promise<void>;
  /** A copy of a loaded model, counted until `release`. */
  retain(key: string): THREE.Object3D | null;
  release(key: string): void;
  dispose(): void;
}

export interface ModelInstancesLayer extends Owned {
  upsert(instance: ModelInstanceInput, frame: PlacedFrame): void;
  remove(instanceId: string): void;
  setSelected(instanceId: string | null): void;
  setVisible(visible: boolean): void;
  position(instanceId: string): THREE.Vector3 | null;
}

export interface CtdCastInput {
  id: string;
  latitude: number;
  longitude: number;
  visible: boolean;
  samples: readonly unknown[];
  kind: string;
}

export interface CtdCastRenderer extends Owned {
  upsert(cast: CtdCastInput, frame: PlacedFrame): void;
  remove(castId: string): void;
  setSelected(castId: string | null): void;
  setVisible(visible: boolean): void;
  setColorParameter(name: string | null): void;
  setShowQcFlagged(on: boolean): void;
  /** Drawn box of a cast's points, or null for a cast it does not hold. */
  castBox(castId: string): THREE.Box3 | null;
  /** The cast's first drawn point while its marker is shown, else null. */
  shownFirstPoint(castId: string): THREE.Vector3 | null;
}

export interface CurrentArrowRenderer extends Owned {
  setAnchor(position: THREE.Vector3): void;
  setInput(input: unknown): void;
  hasData(): boolean;
  setShown(shown: boolean): void;
  setPosition(position: THREE.Vector3): void;
  setTime(ms: number): void;
  scaleForDistance(distance: number): void;
  setPvdVisible(on: boolean): void;
}

export interface TimelinePlayer {
  isPlaying(): boolean;
  getElapsedMs(): number;
  checkEndOfPlayback(): void;
}

export interface WaveTimelinePlayer extends TimelinePlayer {
  getFramePairAt(elapsedMs: number): unknown;
}

export interface CameraPathPlayer {
  isPlaying(): boolean;
  getElapsedMs(): number;
  getPose(elapsedMs: number): { position: ScenePoint; target: ScenePoint } | null;
}

export interface WaveOverlay extends Owned {
  setFramePair(pair: unknown): void;
  update(seconds: number): void;
  /** Drawn height of the wave surface at (x, z). */
  getWaveSurfaceY(x: number, z: number): number;
  setValueRange(min: number, max: number): void;
  setDisplacementScale(value: number): void;
  setOpacity(value: number): void;
  setVisible(value: boolean): void;
  setRealisticMode(value: boolean): void;
  setFftExaggeration(value: number): void;
  setContours(enabled: boolean, interval: number): void;
}

export interface CameraPathPreview extends Owned {
  upsert(path: { id: string; points: readonly ScenePoint[] }): void;
  remove(pathId: string): void;
  setLayerVisible(visible: boolean): void;
}

export interface UnderwaterLookSettings {
  visibilite?: number;
  puissance?: number;
  coneDeg?: number;
  nuit?: boolean;
  turbiditeFond?: boolean;
}

export interface UnderwaterLook {
  readonly active: boolean;
  activer(): void;
  desactiver(): void;
  regler(settings: UnderwaterLookSettings): void;
  animer(dt: number, cameraDepth: number, altitude: number | null): void;
  /** While active, keeps a new background colour for when the look ends. */
  holdBackground(colour: number): void;
  dispose(): void;
}

export interface UnderwaterLookParts {
  scene: THREE.Scene;
  camera: THREE.PerspectiveCamera;
  headlight: THREE.DirectionalLight;
  hemisphere: THREE.HemisphereLight;
  setGrain(amount: number): void;
}

// ---- Inert stand-ins ----

function group(name: string): THREE.Group {
  const g = new THREE.Group();
  g.name = name;
  return g;
}

const dispose = (g: THREE.Group) => () => g.removeFromParent();

/** A flat, invisible wave surface at the sea level until the wave overlay lands. */
export function inertWaveOverlay(seaLevel: number): WaveOverlay {
  const g = group('vagues');
  return {
    group: g,
    dispose: dispose(g),
    setFramePair() {},
    update() {},
    getWaveSurfaceY: () => seaLevel,
    setValueRange() {},
    setDisplacementScale() {},
    setOpacity() {},
    setVisible: (v) => {
      g.visible = v;
    },
    setRealisticMode() {},
    setFftExaggeration() {},
    setContours() {},
  };
}

export function inertUnderwaterLook(): UnderwaterLook {
  let active = false;
  return {
    get active() {
      return active;
    },
    activer: () => {
      active = true;
    },
    desactiver: () => {
      active = false;
    },
    regler() {},
    animer() {},
    holdBackground() {},
    dispose() {},
  };
}
