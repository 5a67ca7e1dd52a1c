import type { OcclusionBoxes, OcclusionResult, Span } from './occlusionFromBoxes';

export interface OcclusionParts {
  viewport: HTMLElement;
  canvas: Element | null;
  leftPanel: Element | null;
  inspector: Element | null;
  column: HTMLElement | null;
  dock: HTMLElement | null;
  readout: Element | null;
  viewBar: Element | null;
}

export function findOcclusionParts(viewport: HTMLElement): OcclusionParts {
  const body = viewport.parentElement;
  const child = (selector: string) => viewport.querySelector<HTMLElement>(`:scope > ${selector}`);
  return {
    viewport,
    canvas: child('.viewport-canvas'),
    leftPanel: body?.querySelector(':scope > .panel-left') ?? null,
    inspector: body?.querySelector(':scope > .inspecteur') ?? null,
    column: child('.carotte'),
    dock: child('.dock'),
    readout: child('.releve'),
    viewBar: child('.view-bar'),
  };
}

// Layout boxes, not painted ones: a panel sliding in would otherwise be measured mid-slide,
// and no resize follows the end of its animation.
function span(element: Element | null, root: Element | null): Span | null {
  if (!(element instanceof HTMLElement) || element.offsetWidth === 0) return null;
  let left = 0;
  let top = 0;
  for (let e: HTMLElement | null = element; e && e !== root; e = e.offsetParent as HTMLElement | null) {
    left += e.offsetLeft;
    top += e.offsetTop;
  }
  return { left, right: left + element.offsetWidth, top };
}

/** Every read of one pass, before anything is written, in the body's frame. */
export function measureOcclusion(parts: OcclusionParts): OcclusionBoxes {
  const root = parts.viewport.offsetParent;
  const viewport = span(parts.viewport, root) ?? { left: 0, right: 0, top: 0 };
  const column = parts.column?.dataset.ouverte === 'oui' ? span(parts.column, root) : null;
  const dockWidth = parts.dock?.offsetWidth ?? 0;
  const viewBar = parts.viewBar instanceof HTMLElement ? parts.viewBar.offsetWidth : 0;
  return {
    viewport,
    canvas: span(parts.canvas, root) ?? viewport,
    leftPanel: span(parts.leftPanel, root),
    inspector: span(parts.inspector, root),
    column,
    dock: parts.dock && dockWidth > 0 ? { offsetLeft: parts.dock.offsetLeft, width: dockWidth } : null,
    readout: span(parts.readout, root),
    viewBarWidth: viewBar > 0 ? viewBar : null,
  };
}

export interface OcclusionTarget {
  setOcclusion(left: number, right: number, top?: number): void;
}

const same = (a: OcclusionResult | null, b: OcclusionResult) =>
  a !== null && (Object.keys(b) as (keyof OcclusionResult)[]).every((key) => a[key] === b[key]);

function attribute(element: HTMLElement, name: string, value: string | null) {
  if (value === null) element.removeAttribute(name);
  else if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

/** Writes what changed since the last pass; an unchanged pass writes nothing. */
export function writeOcclusion(viewport: HTMLElement, scene: OcclusionTarget | null, result: OcclusionResult, last: OcclusionResult | null): void {
  if (same(last, result)) return;
  scene?.setOcclusion(result.left, result.right, result.top);
  viewport.style.setProperty('--occ-g', `${result.occG}px`);
  viewport.style.setProperty('--occ-insp', `${result.occInsp}px`);
  viewport.style.setProperty('--occ-d', `${result.occD}px`);
  attribute(viewport, 'data-relnav', result.relnav);
  attribute(viewport, 'data-releve', result.releve);
  attribute(viewport, 'data-statut', result.statut);
}
