export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Viewport {
  width: number;
  height: number;
}

export type MenuSide = 'bas' | 'haut';

export interface MenuPlacement {
  left: number;
  width: number;
  top?: number;
  bottom?: number;
  maxHeight: number;
}

const MENU_MARGIN = 8;
const MENU_GAP = 4;
const MENU_PREFER_ABOVE_ROOM = 120;

export function placeMenu(
  anchor: Rect,
  viewport: Viewport,
  width: number,
  contentHeight: number,
  side: MenuSide,
): MenuPlacement {
  const left = Math.max(MENU_MARGIN, Math.min(anchor.left, viewport.width - width - MENU_MARGIN));
  const below = viewport.height - anchor.bottom - MENU_MARGIN - MENU_GAP;
  const above = anchor.top - MENU_MARGIN - MENU_GAP;
  const openAbove =
    side === 'haut'
      ? above > MENU_PREFER_ABOVE_ROOM || above > below
      : contentHeight > below && above > below;
  return openAbove
    ? { left, width, bottom: viewport.height - anchor.top + MENU_GAP, maxHeight: above }
    : { left, width, top: anchor.bottom + MENU_GAP, maxHeight: below };
}

export interface PopoverPlacement {
  left: number;
  top?: number;
  bottom?: number;
  versLeBas: boolean;
}

export const POPOVER_WIDTH = 268;
const POPOVER_MARGIN = 8;
const POPOVER_GAP = 8;

export interface PopoverRefs {
  anchor: Rect;
  centreOn?: Rect;
  plate?: Rect;
  alignRight?: boolean;
}

export function placePopover(refs: PopoverRefs, viewport: Viewport, height: number): PopoverPlacement {
  const horizontal = refs.centreOn ?? refs.anchor;
  const vertical = refs.plate ?? horizontal;
  let left: number;
  if (refs.centreOn) left = (horizontal.left + horizontal.right) / 2 - POPOVER_WIDTH / 2;
  else if (refs.alignRight) left = refs.anchor.right - POPOVER_WIDTH;
  else left = refs.anchor.left;
  // The upper bound wins in a window narrower than the popover plus both margins.
  left = Math.min(Math.max(left, POPOVER_MARGIN), viewport.width - POPOVER_WIDTH - POPOVER_MARGIN);
  const above = vertical.top - POPOVER_MARGIN - POPOVER_GAP;
  const below = viewport.height - vertical.bottom - POPOVER_MARGIN - POPOVER_GAP;
  if (height > above && below > above) return { left, top: vertical.bottom + POPOVER_GAP, versLeBas: true };
  return { left, bottom: viewport.height - vertical.top + POPOVER_GAP, versLeBas: false };
}
