// Which of the water column, the site panel and the inspector is in front.

export interface ColumnVisibilityInput {
  ouverte: boolean;
  cockpit: boolean;
  siteDevant: boolean;
  atelierOuvert: boolean;
  inspecteurDevant: boolean;
  tourAuTour: boolean;
}

export interface ColumnVisibility {
  colonneMontree: boolean;
  inspecteurCache: boolean;
}

export function columnVisibility(input: ColumnVisibilityInput): ColumnVisibility {
  const { ouverte, cockpit, siteDevant, atelierOuvert, inspecteurDevant, tourAuTour } = input;
  const inspectorHides = tourAuTour && atelierOuvert && inspecteurDevant;
  const colonneMontree = ouverte && !cockpit && !siteDevant && !inspectorHides;
  return { colonneMontree, inspecteurCache: colonneMontree && tourAuTour && atelierOuvert };
}

/** What the front rule watches: the open inspector panel, the cockpit and the count of column requests. */
export interface FrontWatch {
  panel: string | null;
  cockpit: boolean;
  requests: number;
}

/** The new "inspector in front" value, or null when it stays as it is. */
export function columnFrontChange(previous: FrontWatch, next: FrontWatch): boolean | null {
  if (next.requests !== previous.requests) return false;
  if (next.cockpit || next.cockpit !== previous.cockpit) return null;
  if (next.panel !== null && next.panel !== previous.panel) return true;
  return null;
}

export function columnOpensInFront(open: boolean, takesTurns: boolean): boolean {
  return open && !takesTurns;
}

/** Pressing the open panel's button while the column hides it brings it forward instead of closing it. */
export function inspectorBehindColumn(openPanel: string | null, requestedPanel: string, inspectorHidden: boolean): boolean {
  return inspectorHidden && openPanel !== null && requestedPanel === openPanel;
}
