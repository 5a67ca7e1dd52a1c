import type * as THREE from 'three';
import type { FrameStepName, FrameTime } from '../frameSteps';
import type { PageTiming } from '../pageTiming';
import type { LayerFrame } from '../sceneHost';
import type { Occlusion } from '../viewOffset';
import type { Unsubscribe } from './hooks';
import type { SceneHooks } from './sceneHooks';

// A layer is one thing drawn in the scene with a lifecycle the core runs for every
// layer alike: attach, a frame step, resize, ink, dispose.

/** The drawing buffer in device pixels and the ratio it was made with. */
export interface DrawingSize {
  width: number;
  height: number;
  pixelRatio: number;
}

/** The background a layer draws over: light or dark, and the colour for lines on it. */
export interface Ink {
  fondClair: boolean;
  colour: number;
}

/** What a layer may use of the scene; a layer that needs more adds a member here. */
export interface LayerHost {
  readonly scene: THREE.Scene;
  readonly camera: THREE.PerspectiveCamera;
  readonly controls: { readonly target: THREE.Vector3; enabled: boolean; update(): unknown };
  readonly canvas: HTMLCanvasElement;
  /** The element the canvas sits in. */
  readonly container: HTMLElement;
  readonly timing: PageTiming;
  /** The largest texture side the renderer takes. */
  readonly maxTextureSize: number;
  /** The frame a terrain layer's things are placed in; null without one. */
  repere(layerId: string | null): LayerFrame | null;
  /** True terrain height under (x, z), or null. */
  sonderRelief(x: number, z: number): number | null;
  /** New materials or textures want compiling before they are first drawn. */
  demanderPrechauffage(): void;
  /** Runs once before the next frame is drawn. */
  requestFrame(run: () => void): void;
  /** The view's size in CSS pixels. */
  viewSize(): { width: number; height: number };
  /** How far the panels cover the view's edges, CSS pixels. */
  readonly occlusion: Readonly<Occlusion>;
  /** The pointer is measuring: clicks go to the measurement, not to markers. */
  measuring(): boolean;
  /** Listens to a terrain or pick hook until the returned function is called. */
  on<K extends keyof SceneHooks>(name: K, listener: SceneHooks[K]): Unsubscribe;
}

export interface SceneLayer {
  readonly id: string;
  /** Added to the scene on attach, removed on dispose. */
  readonly object?: THREE.Object3D;
  /** The frame step `frame` runs in; the order of steps is the step table's. */
  readonly step?: FrameStepName;
  attach?(host: LayerHost): void;
  frame?(frame: FrameTime): void;
  resize?(size: DrawingSize): void;
  ink?(ink: Ink): void;
  dispose?(): void;
}

export type { Unsubscribe };
