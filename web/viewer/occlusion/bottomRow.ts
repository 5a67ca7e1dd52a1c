// The bottom row's rules, as the layout gives them: the glue asks them with what it measured.
const GUTTER = 12;
const VIEW_BAR_UNMEASURED = 80;
const RELNAV_NARROW_BELOW = 640;

export function readoutRaised(readoutRight: number | null, dockLeft: number): boolean {
  return readoutRight !== null && readoutRight + GUTTER > dockLeft;
}

export function viewBarRaised(width: number, rightOcclusion: number, viewBarWidth: number | null, dockRight: number): boolean {
  const bar = viewBarWidth && viewBarWidth > 0 ? viewBarWidth : VIEW_BAR_UNMEASURED;
  return width - rightOcclusion - GUTTER - bar - GUTTER < dockRight;
}

export function relnavNarrow(width: number, rightOcclusion: number): boolean {
  return width - rightOcclusion - 2 * GUTTER < RELNAV_NARROW_BELOW;
}
