import type { Rect } from './types';

// Where the project window's overlay panels cover the canvas, so labels keep clear.

export const ZONE_SELECTORS = [
  ':scope > .dock',
  ':scope > .etapes',
  ':scope > .veille',
  ':scope > .releve',
  ':scope > .view-bar',
  ':scope > .consigne',
  ':scope > .carotte[data-ouverte="oui"]',
] as const;

export const ZONES_CACHE_MS = 250;
export const ZONE_TOLERANCE_PX = 0.5;

type VisibilityCheck = (options: Record<string, boolean>) => boolean;

function shown(element: Element): boolean {
  const check = (element as Element & { checkVisibility?: VisibilityCheck }).checkVisibility;
  if (typeof check !== 'function') return true;
  // Both spellings: engines differ in which option names they read.
  return check.call(element, {
    opacityProperty: true,
    checkOpacity: true,
    visibilityProperty: true,
    checkVisibilityCSS: true,
  });
}

function close(a: readonly Rect[], b: readonly Rect[]): boolean {
  if (a.length !== b.length) return false;
  const near = (p: number, q: number) => Math.abs(p - q) <= ZONE_TOLERANCE_PX;
  return a.every((z, i) => near(z.x0, b[i].x0) && near(z.y0, b[i].y0) && near(z.x1, b[i].x1) && near(z.y1, b[i].y1));
}

export class LabelZones {
  readonly #canvas: HTMLElement;
  #fixed: readonly Rect[] | null = null;
  #last: readonly Rect[] = [];
  #measuredAt = -Infinity;
  /** How many times the panels were measured (the others came from the cache). */
  measures = 0;

  constructor(canvas: HTMLElement) {
    this.#canvas = canvas;
  }

  /** Fixed zones win over measuring; null goes back to measuring, afresh. */
  imposer(zones: readonly Rect[] | null): void {
    this.#fixed = zones;
    this.#measuredAt = -Infinity;
  }

  lire(now: number): readonly Rect[] {
    if (this.#fixed) return this.#fixed;
    if (now - this.#measuredAt < ZONES_CACHE_MS) return this.#last;
    this.#measuredAt = now;
    const zones = this.#measure();
    // The same object when nothing really moved, so the layout can stay put.
    if (!close(zones, this.#last)) this.#last = zones;
    return this.#last;
  }

  dispose(): void {
    this.#last = [];
  }

  #measure(): Rect[] {
    this.measures += 1;
    const parent = this.#canvas.parentElement;
    if (!parent) return [];
    const origin = this.#canvas.getBoundingClientRect();
    const zones: Rect[] = [];
    for (const selector of ZONE_SELECTORS) {
      const element = parent.querySelector(selector);
      if (!element) continue;
      const box = element.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0 || !shown(element)) continue;
      zones.push({ x0: box.left - origin.left, y0: box.top - origin.top, x1: box.right - origin.left, y1: box.bottom - origin.top });
    }
    return zones;
  }
}
