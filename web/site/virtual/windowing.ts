// The arithmetic of the windowed list, apart from the DOM so it can be checked on its own.

export const OVERSCAN = 10;
export const HEADER_OFFSET = 32;
/** Rendered before the first measure. */
export const FIRST_RENDER = 40;

/** Index of the row whose box holds y (positions are the rows' tops, one more past the last). */
export function rowAt(positions: ArrayLike<number>, count: number, y: number): number {
  if (count === 0) return -1;
  let lo = 0;
  let hi = count - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (positions[mid] <= y) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

export interface RowWindow {
  debut: number;
  fin: number;
  premierVisible: number;
}

/** The rows to render for a visible span given relative to the list's top. */
export function rowWindow(
  positions: ArrayLike<number>,
  count: number,
  spanTop: number,
  spanBottom: number,
  overscan = OVERSCAN,
  headerOffset = HEADER_OFFSET,
): RowWindow {
  if (count === 0) return { debut: 0, fin: 0, premierVisible: -1 };
  const listHeight = positions[count] - 2;
  if (spanBottom <= 0) return { debut: 0, fin: Math.min(count, overscan), premierVisible: 0 };
  if (spanTop >= listHeight) return { debut: Math.max(0, count - overscan), fin: count, premierVisible: count - 1 };
  const first = rowAt(positions, count, Math.max(0, spanTop));
  const last = rowAt(positions, count, spanBottom);
  return {
    debut: Math.max(0, first - overscan),
    fin: Math.min(count, last + 1 + overscan),
    premierVisible: rowAt(positions, count, Math.max(0, spanTop + headerOffset)),
  };
}

/** The least scroll that puts [top, bottom] between the view's top + topMargin and bottom − bottomMargin. */
export function bringDelta(top: number, bottom: number, viewTop: number, viewBottom: number, topMargin: number, bottomMargin: number): number {
  const low = viewTop + topMargin;
  const high = viewBottom - bottomMargin;
  if (top < low) return top - low;
  if (bottom > high) return Math.min(bottom - high, top - low);
  return 0;
}

export type Scroller = HTMLElement | Window;

/** The nearest panel body, else the nearest ancestor that scrolls, else the window. */
export function findScroller(el: Element | null): Scroller {
  if (!el) return window;
  const body = el.closest<HTMLElement>('.panel-body');
  if (body) return body;
  for (let at = el.parentElement; at; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return at;
  }
  return window;
}

export function scrollerBox(scroller: Scroller): { top: number; bottom: number } {
  if (scroller === window || !(scroller instanceof HTMLElement)) return { top: 0, bottom: window.innerHeight };
  const rect = scroller.getBoundingClientRect();
  return { top: rect.top, bottom: rect.bottom };
}
