export const ADD_MENU_WIDTH = 304;
const EDGE = 12;

export interface AddMenuPlace {
  left: number;
  top: number;
  width: number;
  maxHeight: number;
}

interface Box {
  top: number;
  right: number;
  bottom: number;
}

/** Beside the panel when the window has room there, else under the button, kept inside the window. */
export function placeAddMenu(panel: Box, button: Box, view: { width: number; height: number }): AddMenuPlace {
  const besideLeft = panel.right + 8;
  if (view.width - besideLeft >= ADD_MENU_WIDTH + EDGE) {
    return { left: besideLeft, top: panel.top, width: ADD_MENU_WIDTH, maxHeight: Math.max(0, view.height - EDGE - panel.top) };
  }
  const top = button.bottom + 6;
  const left = Math.max(EDGE, Math.min(button.right - ADD_MENU_WIDTH, view.width - EDGE - ADD_MENU_WIDTH));
  return { left, top, width: ADD_MENU_WIDTH, maxHeight: Math.max(0, view.height - 18 - top) };
}
