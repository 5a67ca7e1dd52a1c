import { isFixedPanel } from './panelRules';
import type { FixedPanel, Panel } from './selectionTypes';

export const BACK_LABELS: Readonly<Record<FixedPanel, string>> = {
  rov: 'Live ROV',
  rapport: 'Report',
  simulation: 'Simulation',
  camera: 'Camera path',
};

/** What the back link remembers after the open panel changes from `before` to `after`. */
export function rememberedFixed(remembered: FixedPanel | null, before: Panel | null, after: Panel | null): FixedPanel | null {
  if (after === null || isFixedPanel(after)) return null;
  if (isFixedPanel(before)) return before;
  return remembered;
}

export function backLink(remembered: FixedPanel | null, panel: Panel | null): { libelle: string; panel: FixedPanel } | null {
  if (remembered === null || panel === null || panel === remembered) return null;
  return { libelle: BACK_LABELS[remembered], panel: remembered };
}
