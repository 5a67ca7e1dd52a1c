export const SCROLL_BAND_PX = 40;
export const SCROLL_TOP_SPEED = 14;
export const SCROLL_RAMP_MS = 300;

/** The visible box and where its top band starts (below the pinned rows). */
export interface ScrollBand {
  boxTop: number;
  bandTop: number;
  boxBottom: number;
  left: number;
  right: number;
}

export interface AutoscrollState {
  dir: -1 | 0 | 1;
  since: number;
  carry: number;
  /** A direction scrolls only once the pointer has been outside its band since the drag began. */
  armedUp: boolean;
  armedDown: boolean;
}

export const autoscrollStart = (): AutoscrollState => ({ dir: 0, since: 0, carry: 0, armedUp: false, armedDown: false });

/** Pixels per frame wanted at (x, y), before the ramp: negative up. */
export function autoscrollSpeed(band: ScrollBand, x: number, y: number): number {
  if (x < band.left - SCROLL_BAND_PX || x > band.right + SCROLL_BAND_PX) return 0;
  const curve = (d: number) => SCROLL_TOP_SPEED * ((SCROLL_BAND_PX - d) / SCROLL_BAND_PX) ** 2;
  if (y < band.boxTop) return -SCROLL_TOP_SPEED;
  if (y >= band.boxBottom) return SCROLL_TOP_SPEED;
  if (y >= band.boxBottom - SCROLL_BAND_PX) return curve(band.boxBottom - y);
  if (y < band.bandTop) return 0;
  if (y < band.bandTop + SCROLL_BAND_PX) return -curve(y - band.bandTop);
  return 0;
}

/** One frame: whole pixels to scroll by now, and the state carried to the next frame. */
export function autoscrollStep(state: AutoscrollState, band: ScrollBand, x: number, y: number, now: number): { dy: number; state: AutoscrollState } {
  const armedUp = state.armedUp || y >= band.bandTop + SCROLL_BAND_PX;
  const armedDown = state.armedDown || y < band.boxBottom - SCROLL_BAND_PX;
  let speed = autoscrollSpeed(band, x, y);
  if ((speed < 0 && !armedUp) || (speed > 0 && !armedDown)) speed = 0;
  const dir = Math.sign(speed) as -1 | 0 | 1;
  if (dir === 0) return { dy: 0, state: { dir: 0, since: now, carry: 0, armedUp, armedDown } };
  const since = dir === state.dir ? state.since : now;
  const exact = speed * Math.min(1, (now - since) / SCROLL_RAMP_MS) + (dir === state.dir ? state.carry : 0);
  const dy = Math.trunc(exact);
  return { dy, state: { dir, since, carry: exact - dy, armedUp, armedDown } };
}
