// Overlays are appended to the body as they open, so the last match in document order is on top.
export const OVERLAY_LAYER_SELECTOR = '.modal-backdrop, .surgissant, [data-couche-surgie]';

/** The attribute that marks an element as a handle for moving the window. */
export const DRAG_REGION_ATTRIBUTE = 'data-glisser-fenetre';

export function isTopmostLayer(layer: Element | null, doc: Document = document): boolean {
  if (!layer) return false;
  const layers = doc.querySelectorAll(OVERLAY_LAYER_SELECTOR);
  return layers.length > 0 && layers[layers.length - 1] === layer;
}

/** Screens keep their shortcuts quiet while this is true. */
export function modalIsOpen(doc: Document = document): boolean {
  return doc.querySelector('.modal-backdrop, [role="dialog"][aria-modal="true"]') !== null;
}

const FOCUSABLE =
  'button:not([disabled]), a[href], input:not([disabled]):not([type="hidden"]), ' +
  'select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function hasLayoutBox(el: Element): boolean {
  return el.getClientRects().length > 0;
}

/** Elements a Tab press can reach: not inert and actually laid out. */
export function focusableWithin(root: Element): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => el.closest('[inert]') === null && hasLayoutBox(el),
  );
}

/** The title bar height from `--titlebar-h`, 40 when it cannot be read. */
export function titleBarHeight(doc: Document = document): number {
  const raw = getComputedStyle(doc.documentElement).getPropertyValue('--titlebar-h');
  const value = Number.parseFloat(raw);
  return Number.isFinite(value) && value > 0 ? value : 40;
}

/** The keyboard-focus test throws in engines that lack `:focus-visible`; that counts as no. */
export function hasKeyboardFocus(el: Element | null): boolean {
  if (!el || el.ownerDocument.activeElement !== el) return false;
  try {
    return el.matches(':focus-visible');
  } catch {
    return false;
  }
}
