export const PILL_DX = 14;
export const PILL_DY = 8;
const EDGE = 4;
const PILL_HEIGHT = 30;

/** The pill's top-left beside the pointer, flipped near the window's right and bottom edges, at whole device pixels. */
export function pillPlace(x: number, y: number, width: number, view: { width: number; height: number; dpr: number }): { left: number; top: number } {
  let left = x + PILL_DX;
  if (left + width > view.width - EDGE) left = x - PILL_DX - width;
  let top = y + PILL_DY;
  if (y >= view.height - (PILL_HEIGHT + EDGE)) top = y - PILL_DY - PILL_HEIGHT;
  const snap = (v: number) => Math.round(v * view.dpr) / view.dpr;
  return { left: snap(left), top: snap(top) };
}
