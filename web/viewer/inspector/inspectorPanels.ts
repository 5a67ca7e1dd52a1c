import type { Panel } from '../selection/selectionTypes';

// The panels this window can show; the others join as their features land.
const SHOWN: ReadonlySet<Panel> = new Set<Panel>(['proprietes', 'context', 'poi', 'models', 'measure', 'rov']);

/** The panel the inspector shows: none while the open one has nothing to show yet. */
export function shownPanel(panel: Panel | null): Panel | null {
  return panel !== null && SHOWN.has(panel) ? panel : null;
}
