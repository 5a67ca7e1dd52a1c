import type { Rect, Viewport } from '../overlay/overlayPlacement';

export interface DropdownPlacement {
  left: number;
  top: number;
}

const MARGIN = 8;
const GAP = 4;

/** Below the button when the list ends at least 8 above the window's bottom, else above it. */
export function placeDropdown(button: Rect, list: { width: number; height: number }, viewport: Viewport): DropdownPlacement {
  const below = button.bottom + GAP;
  const top = below + list.height <= viewport.height - MARGIN ? below : Math.max(MARGIN, button.top - GAP - list.height);
  const left = Math.max(MARGIN, Math.min(button.left, viewport.width - list.width - MARGIN));
  return { left, top };
}
