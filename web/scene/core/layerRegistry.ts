import type { FrameStepName, FrameTime } from '../frameSteps';
import type { DrawingSize, Ink, LayerHost, SceneLayer } from './sceneLayer';

type Phase = 'attach' | 'frame' | 'resize' | 'ink' | 'dispose';

interface Parent {
  add(object: NonNullable<SceneLayer['object']>): unknown;
}

/** Where the registry puts a step's layers: the step table runs them in its order. */
export interface StepTable {
  define(name: FrameStepName, body: ((frame: FrameTime) => void) | null): void;
}

/**
 * Every layer of the scene, run alike: attached in list order, stepped in their frame
 * step, resized, inked, disposed in reverse. A layer that throws is skipped for that
 * call and named once until it works again; the others go on.
 */
export class LayerRegistry {
  readonly #layers: SceneLayer[] = [];
  readonly #failing = new Set<string>();
  readonly #bySteps = new Map<FrameStepName, SceneLayer[]>();
  readonly #parent: Parent;
  readonly #steps: StepTable;
  readonly #log: (line: string, error: unknown) => void;
  #lastSize: DrawingSize | null = null;
  #lastInk: Ink | null = null;

  constructor(parent: Parent, steps: StepTable, log: (line: string, error: unknown) => void = (l, e) => console.error(l, e)) {
    this.#parent = parent;
    this.#steps = steps;
    this.#log = log;
  }

  get ids(): readonly string[] {
    return this.#layers.map((l) => l.id);
  }

  get<T>(id: string): T | undefined {
    return this.#layers.find((l) => l.id === id) as T | undefined;
  }

  /** Attaches a layer; it gets the last size and ink at once, so a late layer matches the others. */
  attach<T extends SceneLayer>(layer: T, host: LayerHost): T {
    if (this.#layers.some((l) => l.id === layer.id)) throw new Error(`A scene layer "${layer.id}" is already attached.`);
    this.#layers.push(layer);
    this.#run(layer, 'attach', () => layer.attach?.(host));
    if (layer.object) this.#parent.add(layer.object);
    if (layer.step && layer.frame) {
      const step = layer.step;
      const list = this.#bySteps.get(step) ?? [];
      list.push(layer);
      this.#bySteps.set(step, list);
      if (list.length === 1) this.#steps.define(step, (frame) => this.#frameStep(list, frame));
    }
    if (this.#lastSize && layer.resize) this.#run(layer, 'resize', () => layer.resize!(this.#lastSize!));
    if (this.#lastInk && layer.ink) this.#run(layer, 'ink', () => layer.ink!(this.#lastInk!));
    return layer;
  }

  resize(size: DrawingSize): void {
    this.#lastSize = { ...size };
    for (const layer of this.#layers) if (layer.resize) this.#run(layer, 'resize', () => layer.resize!(size));
  }

  ink(ink: Ink): void {
    this.#lastInk = { ...ink };
    for (const layer of this.#layers) if (layer.ink) this.#run(layer, 'ink', () => layer.ink!(ink));
  }

  /** Disposes every layer, the last attached first, and takes its object out of the scene. */
  dispose(): void {
    for (const layer of this.#layers.splice(0).reverse()) {
      this.#run(layer, 'dispose', () => layer.dispose?.());
      layer.object?.removeFromParent();
    }
    for (const step of this.#bySteps.keys()) this.#steps.define(step, null);
    this.#bySteps.clear();
  }

  #frameStep(list: readonly SceneLayer[], frame: FrameTime): void {
    for (const layer of list) this.#run(layer, 'frame', () => layer.frame!(frame));
  }

  #run(layer: SceneLayer, phase: Phase, body: () => void): void {
    const key = `${layer.id}\u0000${phase}`;
    try {
      body();
    } catch (error) {
      if (!this.#failing.has(key)) {
        this.#failing.add(key);
        this.#log(`[Velmora3] Scene layer "${layer.id}" failed in ${phase} -- the view goes on without it.`, error);
      }
      return;
    }
    this.#failing.delete(key);
  }
}
