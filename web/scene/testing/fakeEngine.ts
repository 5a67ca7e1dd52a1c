// A WebGL renderer, animation frames and a resize observer that tests drive by hand.
import { vi } from 'vitest';
import * as THREE from 'three';
import type { PageTiming } from '../pageTiming';
import type { SceneRendererEngine } from '../webglRenderer';

export function fakeRenderer() {
  const canvas = document.createElement('canvas');
  let ratio = 1;
  const size = { w: 0, h: 0 };
  let current: THREE.WebGLRenderTarget | null = null;
  const renderer = {
    domElement: canvas,
    capabilities: { maxTextureSize: 4096 },
    debug: { checkShaderErrors: false },
    info: { memory: { geometries: 0, textures: 0 }, render: { calls: 0, triangles: 0 } },
    properties: { get: () => ({}) },
    setPixelRatio: (r: number) => {
      ratio = r;
    },
    getPixelRatio: () => ratio,
    setSize: vi.fn((w: number, h: number) => {
      size.w = w;
      size.h = h;
      canvas.width = Math.floor(w * ratio);
      canvas.height = Math.floor(h * ratio);
    }),
    getSize: (v: THREE.Vector2) => v.set(size.w, size.h),
    getDrawingBufferSize: (v: THREE.Vector2) => v.set(Math.floor(size.w * ratio), Math.floor(size.h * ratio)),
    render: vi.fn(),
    compileAsync: vi.fn(() => Promise.resolve()),
    initTexture: vi.fn(),
    dispose: vi.fn(),
    forceContextLoss: vi.fn(),
    getContext: vi.fn(() => ({ getContextAttributes: () => ({ antialias: true, alpha: false }) })),
    setRenderTarget: vi.fn((target: THREE.WebGLRenderTarget | null) => {
      current = target;
    }),
    getRenderTarget: () => current,
    readRenderTargetPixels: vi.fn(),
  };
  return renderer as typeof renderer & SceneRendererEngine;
}

export type FakeRenderer = ReturnType<typeof fakeRenderer>;

/** Animation frames and a clock advanced by `frame`. */
export function manualFrames(devicePixelRatio = 1) {
  const queue = new Map<number, (time: number) => void>();
  let lastId = 0;
  let clock = 1000;
  const timing: Partial<PageTiming> = {
    now: () => clock,
    requestFrame: (run) => {
      queue.set(++lastId, run);
      return lastId;
    },
    cancelFrame: (id) => {
      queue.delete(id);
    },
    devicePixelRatio: () => devicePixelRatio,
    whenIdle: (run) => {
      setTimeout(run, 0);
    },
  };
  return {
    timing,
    pending: () => queue.size,
    /** Runs the frames requested so far, `ms` after the last. */
    frame(ms = 16) {
      clock += ms;
      const runs = [...queue.values()];
      queue.clear();
      for (const run of runs) run(clock);
    },
  };
}

/** Replaces ResizeObserver; `report` sends every observer a size report. */
export function installResizeObservers() {
  const observers = new Set<{ callback: ResizeObserverCallback; observing: boolean }>();
  class FakeResizeObserver {
    readonly entry: { callback: ResizeObserverCallback; observing: boolean };
    constructor(callback: ResizeObserverCallback) {
      this.entry = { callback, observing: false };
      observers.add(this.entry);
    }
    observe() {
      this.entry.observing = true;
    }
    unobserve() {}
    disconnect() {
      this.entry.observing = false;
    }
  }
  vi.stubGlobal('ResizeObserver', FakeResizeObserver);
  return {
    observing: () => [...observers].filter((o) => o.observing).length,
    report() {
      for (const o of observers) if (o.observing) o.callback([], o as unknown as ResizeObserver);
    },
  };
}

/** Gives a jsdom element a layout size. */
export function setClientSize(element: HTMLElement, width: number, height: number) {
  Object.defineProperty(element, 'clientWidth', { value: width, configurable: true });
  Object.defineProperty(element, 'clientHeight', { value: height, configurable: true });
}
