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

function span(element: Element | null): Span | null {
  if (!element) return null;
  const box = element.getBoundingClientRect();
  return box.width > 0 ? { left: box.left, right: box.right, top: box.top } : null;
}

/** Every read of one pass, before anything is written. */
export function measureOcclusion(parts: OcclusionParts): OcclusionBoxes {
  const viewport = parts.viewport.getBoundingClientRect();
  const viewportSpan = { left: viewport.left, right: viewport.right, top: viewport.top };
  const column = parts.column?.dataset.ouverte === 'oui' ? span(parts.column) : null;
  const dockWidth = parts.dock?.offsetWidth ?? 0;
  const viewBar = parts.viewBar?.getBoundingClientRect().width ?? 0;
  return {
    viewport: viewportSpan,
    canvas: span(parts.canvas) ?? viewportSpan,
    leftPanel: span(parts.leftPanel),
    inspector: span(parts.inspector),
    column,
    dock: parts.dock && dockWidth > 0 ? { offsetLeft: parts.dock.offsetLeft, width: dockWidth } : null,
    readout: span(parts.readout),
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
