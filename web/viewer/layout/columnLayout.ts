// How the viewport's width is shared between the site panel, the scene, the water column and the inspector.

export const COLUMN_MIN = 380;
export const COLUMN_MAX = 960;
export const SCENE_KEPT = 520;
export const SCENE_KEPT_NARROW = 432;
export const NARROW_VIEWPORT = 1180;
export const SITE_OPEN_WIDTH = 332;
export const SITE_FOLDED_WIDTH = 110;
export const INSPECTOR_WIDTH = 332;
export const GUTTER = 12;
export const FRACTION_MIN = 0.35;
export const FRACTION_MAX = 0.65;
export const FRACTION_DEFAULT = 0.5;
export const STAGE_BAR_WIDTH = 541;
export const STAGE_BAR_WIDTH_NARROW = 461;
export const STAGE_BAR_HEIGHT = 44;
/** Where the column starts when it would crowd the stage bar: 2 × 12 + 44. */
export const COLUMN_TOP_BELOW_BAR = 2 * GUTTER + STAGE_BAR_HEIGHT;

export interface ColumnLayout {
  width: number;
  foldSite: boolean;
  takeTurns: boolean;
}

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

export function clampFraction(fraction: number): number {
  return Number.isFinite(fraction) ? clamp(fraction, FRACTION_MIN, FRACTION_MAX) : FRACTION_DEFAULT;
}

function attempt(W: number, siteWidth: number, inspectorWidth: number, f: number, siteOpen: boolean) {
  // The fraction refers to the viewport less a folded site panel and the inspector.
  const asked = clamp(Math.floor(f * (W - SITE_FOLDED_WIDTH - inspectorWidth)), COLUMN_MIN, COLUMN_MAX);
  let site = siteWidth;
  let foldSite = false;
  if (siteOpen && W - inspectorWidth - GUTTER - site - asked < SCENE_KEPT) {
    foldSite = true;
    site = SITE_FOLDED_WIDTH;
  }
  const room = Math.floor(W - inspectorWidth - GUTTER - site - SCENE_KEPT);
  let width: number | null = null;
  if (Math.min(asked, room) >= COLUMN_MIN) width = Math.min(asked, room);
  else if (W - inspectorWidth - GUTTER - site - COLUMN_MIN >= (W <= NARROW_VIEWPORT ? SCENE_KEPT_NARROW : SCENE_KEPT)) {
    width = COLUMN_MIN;
  }
  return { width, foldSite };
}

export function columnLayout(
  W: number,
  siteWidth: number,
  inspectorWidth: number,
  fraction: number,
  siteOpen: boolean,
): ColumnLayout {
  const f = clampFraction(fraction);
  const first = attempt(W, siteWidth, inspectorWidth, f, siteOpen);
  if (first.width !== null) return { width: first.width, foldSite: first.foldSite, takeTurns: false };
  if (inspectorWidth > 0) {
    const alone = attempt(W, siteWidth, 0, f, siteOpen);
    return { width: alone.width ?? COLUMN_MIN, foldSite: alone.foldSite, takeTurns: true };
  }
  return { width: COLUMN_MIN, foldSite: first.foldSite, takeTurns: false };
}

/** True when the column's left edge would reach under the centred stage bar. */
export function stageBarClearance(W: number, inspectorWidth: number, columnWidth: number): boolean {
  const left = W - inspectorWidth - GUTTER - columnWidth;
  const bar = W <= NARROW_VIEWPORT ? STAGE_BAR_WIDTH_NARROW : STAGE_BAR_WIDTH;
  return left < W / 2 + bar / 2 + GUTTER;
}

/** The fraction to store after a resize: what was actually shown when the layout gave less. */
export function fitColumnFraction(fraction: number, width: number, reference: number): number {
  const f = clampFraction(fraction);
  if (reference > 0 && width < Math.floor(f * reference)) return clampFraction(width / reference);
  return f;
}
