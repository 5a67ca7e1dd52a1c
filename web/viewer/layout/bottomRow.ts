// The bottom row of the viewport: readout, dock and view bar make room for each other.
import { GUTTER } from './columnLayout';

export const VIEW_BAR_UNMEASURED_WIDTH = 80;
export const RELNAV_NARROW_BELOW = 640;

/** readoutRight is null while the readout is not shown. */
export function readoutRaised(readoutRight: number | null, dockLeft: number): boolean {
  return readoutRight !== null && readoutRight + GUTTER > dockLeft;
}

export function viewBarRaised(W: number, rightOcclusion: number, viewBarWidth: number | null, dockRight: number): boolean {
  const bar = viewBarWidth && viewBarWidth > 0 ? viewBarWidth : VIEW_BAR_UNMEASURED_WIDTH;
  return W - rightOcclusion - GUTTER - bar - GUTTER < dockRight;
}

export function relnavNarrow(W: number, rightOcclusion: number): boolean {
  return W - rightOcclusion - 2 * GUTTER < RELNAV_NARROW_BELOW;
}
