// A scene manager on a fake WebGL engine, driven frame by frame, and renderers that record their calls.
// Test files must also mock '../webglRenderer' (or the right relative path) with `fakeRenderer`.
import { afterEach, beforeEach, vi } from 'vitest';
import type { TerrainMesh } from '../../../terrain';
import { replaceTiming } from '../../pageTiming';
import { SceneManager } from '../../SceneManager';
import { installResizeObservers, manualFrames, setClientSize } from '../../testing/fakeEngine';
import { formulaTerrain } from '../../terrain/testing/formulaTerrain';

export const ORIGIN = { lon: 0, lat: 0, elevation: 0 };

/** One 65 × 65 chunk, 10 m apart, sloping down to the east from −100 m. */
export const slope: TerrainMesh = formulaTerrain(65, 65, (x) => -100 - 0.1 * x, 10);

export function sceneHarness() {
  let frames: ReturnType<typeof manualFrames>;
  let restore: () => void;
  let container: HTMLElement;
  const made: SceneManager[] = [];
  beforeEach(() => {
    frames = manualFrames(1);
    restore = replaceTiming(frames.timing);
    installResizeObservers();
    container = document.createElement('div');
    setClientSize(container, 1000, 600);
    document.body.append(container);
  });
  afterEach(() => {
    for (const m of made.splice(0)) m.dispose();
    restore();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    container.remove();
  });
  return {
    make(): SceneManager {
      const m = new SceneManager(container);
      m.handleResize();
      made.push(m);
      return m;
    },
    frame(ms = 16): void {
      frames.frame(ms);
    },
  };
}

export type Recorded<T> = T & { readonly calls: [string, unknown[]][]; callsTo(name: string): unknown[][] };

/** A stand-in whose every method records its arguments; `answers` gives the ones that return something. */
export function recording<T extends object>(answers: Partial<T> = {}): Recorded<T> {
  const calls: [string, unknown[]][] = [];
  const callsTo = (name: string) => calls.filter(([n]) => n === name).map(([, a]) => a);
  const target = answers as Record<string | symbol, unknown>;
  return new Proxy(target, {
    get(t, prop) {
      if (prop === 'calls') return calls;
      if (prop === 'callsTo') return callsTo;
      if (prop === 'then') return undefined;
      const value = t[prop];
      if (value !== undefined && typeof value !== 'function') return value;
      return (...args: unknown[]) => {
        calls.push([String(prop), args]);
        return typeof value === 'function' ? (value as (...a: unknown[]) => unknown).apply(t, args) : undefined;
      };
    },
  }) as unknown as Recorded<T>;
}

const LIFECYCLE = new Set<string | symbol>(['object', 'step', 'attach', 'frame', 'resize', 'ink', 'dispose']);

/**
 * A stand-in layer for a feature not drawn yet, attached to the scene under its id: every
 * method records its call as `recording` does, but it has no object, step or lifecycle.
 */
export function recordingLayer<T extends object>(m: SceneManager, id: string, answers: Partial<T> = {}): Recorded<T> {
  const stand = recording<T>(answers);
  const layer = new Proxy(stand, {
    get: (t, prop) => (prop === 'id' ? id : LIFECYCLE.has(prop) ? undefined : Reflect.get(t, prop)),
  });
  m.layers.attach(layer as unknown as { id: string }, m.layerHost);
  return layer;
}

/**
 * A layer every scene draws, its methods recording their calls instead of running (lifecycle
 * aside), as `recording` does; `answers` gives the ones that return something.
 */
export function recordingOn<T extends object>(layer: T, answers: Partial<T> = {}): Recorded<T> {
  const calls: [string, unknown[]][] = [];
  const given = answers as Record<string, unknown>;
  const names = new Set<string>();
  for (let o: object | null = Object.getPrototypeOf(layer); o && o !== Object.prototype; o = Object.getPrototypeOf(o)) {
    for (const name of Object.getOwnPropertyNames(o)) {
      const d = Object.getOwnPropertyDescriptor(o, name)!;
      if (name !== 'constructor' && !LIFECYCLE.has(name) && typeof d.value === 'function') names.add(name);
    }
  }
  const spied = layer as unknown as Record<string, (...a: unknown[]) => unknown>;
  for (const name of names) {
    vi.spyOn(spied, name).mockImplementation((...args: unknown[]) => {
      calls.push([name, args]);
      const answer = given[name];
      return typeof answer === 'function' ? (answer as (...a: unknown[]) => unknown).apply(layer, args) : undefined;
    });
  }
  const callsTo = (name: string) => calls.filter(([n]) => n === name).map(([, a]) => a);
  return Object.assign(layer, { calls, callsTo }) as Recorded<T>;
}

