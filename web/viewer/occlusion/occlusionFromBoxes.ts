import { readoutRaised, relnavNarrow, viewBarRaised } from '../layout/bottomRow';

export interface Span {
  left: number;
  right: number;
  top: number;
}

/** What the glue measured, in page pixels; a missing or empty element is null. */
export interface OcclusionBoxes {
  viewport: Span;
  canvas: Span;
  leftPanel: Span | null;
  inspector: Span | null;
  column: Span | null;
  /** The dock is centred on its offset left. */
  dock: { offsetLeft: number; width: number } | null;
  readout: Span | null;
  viewBarWidth: number | null;
}

export interface OcclusionResult {
  left: number;
  right: number;
  top: number;
  occG: number;
  occInsp: number;
  occD: number;
  relnav: 'etroite' | 'large';
  /** Only with a visible dock. */
  releve: 'haut' | 'bas' | null;
  statut: 'haut' | 'bas' | null;
}

const whole = (px: number) => Math.max(0, Math.round(px));

export function occlusionFromBoxes(b: OcclusionBoxes): OcclusionResult {
  const width = b.viewport.right - b.viewport.left;
  const rightEdges = [b.inspector, b.column].filter((s): s is Span => s !== null).map((s) => s.left);
  const nearerRight = rightEdges.length > 0 ? Math.min(...rightEdges) : null;

  const left = b.leftPanel ? Math.max(0, b.leftPanel.right - b.canvas.left) : 0;
  const right = nearerRight !== null ? Math.max(0, b.canvas.right - nearerRight) : 0;
  const top = Math.max(0, b.viewport.top - b.canvas.top);
  const occG = b.leftPanel ? whole(b.leftPanel.right - b.viewport.left) : 0;
  const occInsp = b.inspector ? whole(b.viewport.right - b.inspector.left) : 0;
  const occD = nearerRight !== null ? whole(b.viewport.right - nearerRight) : 0;

  let releve: OcclusionResult['releve'] = null;
  let statut: OcclusionResult['statut'] = null;
  if (b.dock) {
    const dockLeft = b.dock.offsetLeft - b.dock.width / 2;
    const dockRight = dockLeft + b.dock.width;
    const readoutRight = b.readout ? b.readout.right - b.viewport.left : null;
    releve = readoutRaised(readoutRight, dockLeft) ? 'haut' : 'bas';
    statut = viewBarRaised(width, occD, b.viewBarWidth, dockRight) ? 'haut' : 'bas';
  }
  return { left, right, top, occG, occInsp, occD, relnav: relnavNarrow(width, occD) ? 'etroite' : 'large', releve, statut };
}
