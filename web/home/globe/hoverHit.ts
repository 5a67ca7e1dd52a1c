export interface ProjectedPin {
  id: string;
  x: number;
  y: number;
}

// A little larger than the selected pin's outer ring, so a pin is easy to catch.
export const PIN_HIT_RADIUS = 11;

/** The pin nearest the pointer within the hit radius; the later of equals wins (it is drawn on top). */
export function hitPin(pins: readonly ProjectedPin[], x: number, y: number, radius = PIN_HIT_RADIUS): string | null {
  let best: string | null = null;
  let bestDistance = radius * radius;
  for (const pin of pins) {
    const dx = pin.x - x;
    const dy = pin.y - y;
    const d = dx * dx + dy * dy;
    if (d <= bestDistance) {
      bestDistance = d;
      best = pin.id;
    }
  }
  return best;
}

export const DRAG_THRESHOLD_PX = 4;
export const isDrag = (from: { x: number; y: number }, to: { x: number; y: number }) =>
  Math.hypot(to.x - from.x, to.y - from.y) >= DRAG_THRESHOLD_PX;
