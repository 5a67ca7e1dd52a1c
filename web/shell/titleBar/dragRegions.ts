import { isInsideHost } from '../bridge/ipc';
import { getCurrentWindow } from '../bridge/window';
import { DRAG_REGION_ATTRIBUTE } from '../overlay/overlayLayers';

// Movement before a press becomes a window move: starting the move at once
// would let the window manager swallow clicks and double clicks.
export const DRAG_THRESHOLD_PX = 4;

const REGION = `[${DRAG_REGION_ATTRIBUTE}]`;
// Controls inside a region keep their own clicks.
const INTERACTIVE = 'button, input, select, textarea, a[href], [contenteditable="true"], [role="button"]';

// Window calls report nothing: a refused move or maximise leaves the page as it is.
const quietly = (call: () => Promise<unknown>) => {
  void call().catch(() => {});
};

/** The drag region a press on `target` would move the window by, or null (outside any, or on a control). */
export function dragRegionOf(target: EventTarget | null): Element | null {
  if (!(target instanceof Element) || target.closest(INTERACTIVE) !== null) return null;
  return target.closest(REGION);
}

/**
 * Makes every element marked with the drag attribute a handle for the window: a primary-button
 * press that moves a few pixels starts the window move, a double click toggles maximise. Only
 * inside the host; returns the uninstaller.
 */
export function installDragRegions(doc: Document = document): () => void {
  let press: { x: number; y: number } | null = null;

  const onDown = (e: MouseEvent) => {
    // The second press of a double click must not become a move, or the double click is lost.
    const starts = e.button === 0 && e.detail < 2 && isInsideHost() && dragRegionOf(e.target) !== null;
    press = starts ? { x: e.clientX, y: e.clientY } : null;
  };
  const onMove = (e: MouseEvent) => {
    if (!press) return;
    if ((e.buttons & 1) === 0) {
      press = null;
      return;
    }
    if (Math.hypot(e.clientX - press.x, e.clientY - press.y) >= DRAG_THRESHOLD_PX) {
      press = null;
      quietly(() => getCurrentWindow().startDragging());
    }
  };
  const onUp = () => {
    press = null;
  };
  const onDoubleClick = (e: MouseEvent) => {
    if (e.button !== 0 || !isInsideHost() || !dragRegionOf(e.target)) return;
    quietly(() => getCurrentWindow().toggleMaximize());
  };

  // Capture: a component that stops a press from bubbling still leaves its region movable.
  doc.addEventListener('mousedown', onDown, true);
  doc.addEventListener('mousemove', onMove, true);
  doc.addEventListener('mouseup', onUp, true);
  doc.addEventListener('dblclick', onDoubleClick, true);
  return () => {
    doc.removeEventListener('mousedown', onDown, true);
    doc.removeEventListener('mousemove', onMove, true);
    doc.removeEventListener('mouseup', onUp, true);
    doc.removeEventListener('dblclick', onDoubleClick, true);
  };
}
