// Pins are picked on screen, not by ray: a constant-size pin is easier to hit by its head.

/** Head centre above the anchor, as a share of the marker height. */
export const HEAD_CENTRE_SHARE = 1 - 23.04 / 64;

export function pickRadiusPx(markerHeightPx: number): number {
  return Math.max(12, (14 / 64) * markerHeightPx + 1);
}

/** The drawn marker whose head centre is nearest within the pick radius; the later-drawn wins a tie. */
export function nearestHead(
  drawOrder: ArrayLike<number>,
  x: ArrayLike<number>,
  y: ArrayLike<number>,
  px: number,
  py: number,
  markerHeightPx: number,
): number {
  let best = -1;
  let bestDistance = pickRadiusPx(markerHeightPx);
  for (let k = 0; k < drawOrder.length; k++) {
    const i = drawOrder[k];
    const d = Math.hypot(x[i] - px, y[i] - py);
    if (d <= bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

/** A stem joins a floating or highlighted pin to a known seabed at another height. */
export function wantsStem(y: number, seabedY: number | null, offSeabed: boolean, highlighted: boolean): boolean {
  return seabedY !== null && Math.abs(y - seabedY) >= 1e-6 && (offSeabed || highlighted);
}
