export const CLICK_SLOP_PX = 6;
export const CLICK_MAX_MS = 600;
export const DOUBLE_CLICK_MS = 400;

export type Release = 'drag' | 'click' | 'double';

interface Mark {
  x: number;
  y: number;
  time: number;
}

/** Press and release to click, double click or drag, in client pixels and page time. */
export class GestureClassifier {
  #press: Mark | null = null;
  #lastClick: Mark | null = null;

  press(x: number, y: number, time: number): void {
    this.#press = { x, y, time };
  }

  /** Null without a press or for a button other than the primary one. */
  release(x: number, y: number, time: number, primary: boolean): Release | null {
    const press = this.#press;
    this.#press = null;
    if (!press || !primary) return null;
    if (Math.hypot(x - press.x, y - press.y) > CLICK_SLOP_PX || time - press.time > CLICK_MAX_MS) return 'drag';
    const last = this.#lastClick;
    const double = last !== null && time - last.time < DOUBLE_CLICK_MS && Math.hypot(x - last.x, y - last.y) < CLICK_SLOP_PX;
    // A third click starts a new pair.
    this.#lastClick = double ? null : { x, y, time };
    return double ? 'double' : 'click';
  }
}
