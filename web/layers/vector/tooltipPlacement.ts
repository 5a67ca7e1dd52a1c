export const TOOLTIP_OFFSET_PX = 16;
export const TOOLTIP_EDGE_PX = 8;

/**
 * Where the hover box goes: beside the pointer, or on its other side on an axis where it
 * would come within the edge margin of the window's right or bottom.
 */
export function placeTooltip(
  pointer: { x: number; y: number },
  box: { width: number; height: number },
  window: { width: number; height: number },
): { left: number; top: number } {
  const axis = (at: number, size: number, room: number) => {
    const after = at + TOOLTIP_OFFSET_PX;
    if (after + size <= room - TOOLTIP_EDGE_PX) return after;
    return Math.max(TOOLTIP_EDGE_PX, at - TOOLTIP_OFFSET_PX - size);
  };
  return { left: axis(pointer.x, box.width, window.width), top: axis(pointer.y, box.height, window.height) };
}
