export const CARD_MENU_WIDTH = 168;
const MENU_HEIGHT = 148;
const EDGE = 12;
const RIGHT_EDGE = 8;
const GAP = 6;

interface Box {
  top: number;
  bottom: number;
  right: number;
}

/**
 * The card menu hangs right-aligned under its chevron, or stands above it when its usual
 * height and a margin do not fit below.
 */
export function placeCardMenu(
  anchor: Box,
  viewport: { width: number; height: number },
  menu: { width: number; height: number } = { width: CARD_MENU_WIDTH, height: MENU_HEIGHT },
): { left: number; top: number } {
  const left = Math.max(RIGHT_EDGE, Math.min(anchor.right, viewport.width - RIGHT_EDGE) - menu.width);
  const fitsBelow = viewport.height - anchor.bottom >= MENU_HEIGHT + EDGE;
  const top = fitsBelow ? anchor.bottom + GAP : Math.max(EDGE, anchor.top - GAP - menu.height);
  return { left, top };
}
