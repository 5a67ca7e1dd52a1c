import type { WorkStage } from '../../shell';
import type { FixedPanel, Panel, ViewerSelection } from './selectionTypes';

const FIXED: ReadonlySet<Panel> = new Set<Panel>(['rov', 'rapport', 'simulation', 'camera']);

export function isFixedPanel(panel: Panel | null): panel is FixedPanel {
  return panel !== null && FIXED.has(panel);
}

/** The panel a choice opens; a dive opens none (it starts its replay). */
export function panelForSelection(selection: ViewerSelection): Panel | null {
  switch (selection.type) {
    case 'terrain':
    case 'imagery':
    case 'vector':
    case 'houle':
      return 'proprietes';
    case 'poi':
      return 'poi';
    case 'measurement':
      return 'measure';
    case 'model':
      return 'models';
    case 'ctd':
      return 'ctd';
    case 'contexte':
      return 'context';
    case 'plongee':
      return null;
  }
}

/** Opening these panels moves the work to their stage. */
export function stageOfPanel(panel: Panel | null): WorkStage | null {
  if (panel === 'rov') return 'surveiller';
  if (panel === 'rapport' || panel === 'camera') return 'rapport';
  return null;
}

export function openUnlessFixed(current: Panel | null, panel: Panel): Panel | null {
  return isFixedPanel(current) ? current : panel;
}

/** Toggling the panel the water column hides brings the inspector back instead of closing it. */
export function togglePanelRule(current: Panel | null, panel: Panel, inspectorBehind: boolean): { panel: Panel | null; front: boolean } {
  if (inspectorBehind && current === panel) return { panel: current, front: true };
  return { panel: current === panel ? null : panel, front: false };
}

export const PANEL_HELP_PLACES: Readonly<Record<Panel, string>> = {
  proprietes: 'properties',
  rov: 'rov',
  simulation: 'simulation',
  context: 'context',
  poi: 'poi',
  measure: 'measure',
  models: 'models',
  camera: 'camera',
  ctd: 'ctd',
  rapport: 'viewer',
};

export function panelHelpPlace(panel: Panel | null): string {
  return panel === null ? 'viewer' : PANEL_HELP_PLACES[panel];
}
