import type { PaletteCommand } from '../../shell';
import { TERRAIN_PALETTES, type PaletteId } from '../../terrain';
import type { Panel } from '../selection/selectionTypes';
import type { AddKey } from './addActions';
import type { ViewerSlots } from './viewerSlots';

export interface PaletteContext {
  terrainCount: number;
  cockpit: boolean;
  emptyProject: boolean;
  isDemo: boolean;
  slots: ViewerSlots;
  /** The panels that have a body in this window. */
  hasBody(panel: Panel): boolean;
  view: { fitAll(): void; topView(): void; northUpView(): void; resetView(): void };
  setExaggeration(factor: number): void;
  nextPalette(): void;
  stage(stage: 'preparer' | 'surveiller' | 'rapport'): void;
  toggle(panel: Panel, inspectorBehind?: boolean): void;
  chooseTerrain(): void;
  ajouterAuSite(key: AddKey): void;
  ajoutPossible(key: AddKey): boolean;
  cycleTheme(): void;
  openKeys(): void;
  onAide?: () => void;
  startDemo?: () => void;
  endDemo?: () => void;
}

const EXAGGERATION_WORDS = 'exaggerate relief scale height vertical ';

type Row = [id: string, section: string, libelle: string, raccourci: string, motsCles: string, indisponible: boolean, faire: () => void];

/** The palette's commands, in their order; an unavailable one is hidden by the palette. */
export function buildPaletteCommands(c: PaletteContext): PaletteCommand[] {
  const noTerrain = c.terrainCount === 0;
  const s = c.slots;
  const panel = (p: Panel) => () => c.toggle(p);
  const exaggeration = (factor: number): Row => [
    `exageration-${factor}`,
    'View',
    `Vertical exaggeration ${factor}×`,
    '',
    `${EXAGGERATION_WORDS}${factor}x`,
    noTerrain || c.cockpit,
    () => c.setExaggeration(factor),
  ];
  const add = (key: AddKey) => () => c.ajouterAuSite(key);
  const rows: Row[] = [
    ['fit', 'View', 'Fit terrain in view', '', 'frame zoom all', false, c.view.fitAll],
    ['top', 'View', 'Top view', '', 'plan overhead map', false, c.view.topView],
    ['north', 'View', 'North up', '', 'orient compass', false, c.view.northUpView],
    ['reset', 'View', 'Reset view', '', 'default camera', false, c.view.resetView],
    exaggeration(1),
    exaggeration(2),
    exaggeration(4),
    exaggeration(10),
    ['palette-suivante', 'View', 'Next palette', '', 'colour color ramp elevation depth terrain deep classic viridis', noTerrain, c.nextPalette],
    ['e-preparer', 'Stages', 'Prepare', '', 'stage site terrain setup', false, () => c.stage('preparer')],
    ['e-surveiller', 'Stages', 'Monitor', '', 'stage live rov watch dive telemetry', false, () => c.stage('surveiller')],
    ['e-rapport', 'Stages', 'Report', '', 'stage export camera path video', false, () => c.stage('rapport')],
    ['p-simulation', 'Stages', 'Simulation', '', 'cockpit dive simulator currents tether survey', false, panel('simulation')],
    ['p-terrain', 'Panels', 'Terrain settings', '', 'properties exaggeration palette water grid contours', noTerrain, c.chooseTerrain],
    ['p-context', 'Panels', 'Surrounding seabed', '', 'gebco global context surrounding fetch online', false, panel('context')],
    ['p-poi', 'Panels', 'Points of interest', '', 'markers pins', !c.hasBody('poi'), panel('poi')],
    ['p-measure', 'Panels', 'Measure', '', 'distance slope area', !c.hasBody('measure'), panel('measure')],
    ['p-models', 'Panels', '3D models', '', 'glb gltf obj ply assets', !c.hasBody('models'), panel('models')],
    ['p-camera', 'Panels', 'Camera path', '', 'keyframes flythrough animation', !c.hasBody('camera'), panel('camera')],
    ['p-waves', 'Panels', 'Wave forecast', '', 'tessaro hsig swell timeline netcdf nc add preview', !c.ajoutPossible('houle'), add('houle')],
    ['p-rov', 'Panels', 'Live ROV', '', 'vehicle telemetry', !c.hasBody('rov'), panel('rov')],
    [
      'p-colonne', 'Panels', 'Water column', 'C', 'show hide depth vessel vehicles rov fleet side view profile',
      c.cockpit || !s.waterColumn, () => s.waterColumn?.basculer(false),
    ],
    ['p-veille', 'Panels', 'Mission watch', '', 'show hide strip depth altitude heading speed target vessel', c.cockpit || !s.watch, () => s.watch?.basculer()],
    [
      'p-relnav', 'Panels', 'Relative navigation table', 'T', 'show hide cpa tcpa closest approach range bearing distance pairs vehicles rov',
      !s.relnav, () => s.relnav?.basculer(),
    ],
    ['p-ctd', 'Panels', 'CTD casts', '', 'salinity temperature profile', !c.hasBody('ctd'), panel('ctd')],
    ['add-poi', 'Add', 'Place a point of interest', 'P', 'marker pin place add poi', noTerrain || !c.ajoutPossible('poi'), add('poi')],
    ['add-measure', 'Add', 'Measure', 'M', 'distance path area slope profile ruler add', noTerrain, add('mesure')],
    ['import', 'Add', 'Import a terrain', '', 'xyz geotiff netcdf grd emo emodnet dataset bathymetry open add', false, add('terrain')],
    ['add-imagery', 'Add', 'Import imagery', '', 'sonar photo mosaic geotiff drape add', noTerrain || !c.ajoutPossible('imagery'), add('imagery')],
    ['add-vector', 'Add', 'Import a shapefile', '', 'shp qgis arcgis vector lines polygons add', noTerrain || !c.ajoutPossible('vector'), add('vector')],
    ['add-model', 'Add', 'Import a 3D model', '', 'glb gltf obj ply asset add', !c.ajoutPossible('model'), add('model')],
    ['import-ctd', 'Add', 'Import CTD casts', '', 'salinity temperature profile odv txt add', !c.ajoutPossible('ctd'), add('ctd')],
    ['rapport-pdf', 'Data', 'Mission report (PDF)', '', 'pdf report mission summary print document export', !s.reports, () => s.reports?.ouvrirRapport()],
    ['export-terrain', 'Data', 'Export terrain mesh', '', 'glb obj gltf save 3d', noTerrain || !s.terrainExport, () => s.terrainExport?.ouvrir()],
    ['export-project', 'Data', 'Export project', '', 'bundle folder portable', c.emptyProject || !s.projectExport, () => s.projectExport?.ouvrir()],
    [
      'demo-start', 'App', 'Start the monitoring demo', '',
      'demo demonstration sample example try fleet vessel ship boat rov vehicles monitor water column no equipment',
      c.isDemo || !c.startDemo, () => c.startDemo?.(),
    ],
    [
      'demo-end', 'App', 'End the monitoring demo', '', 'demo demonstration stop quit leave close finish delete remove',
      !c.isDemo || !c.endDemo, () => c.endDemo?.(),
    ],
    ['theme', 'App', 'Next theme', '', 'appearance colour color night dark light grey gray toggle', false, c.cycleTheme],
    ['keys', 'App', 'Keyboard shortcuts', '?', 'keys hotkeys', false, c.openKeys],
    ['help', 'App', 'Help', 'F1', 'aide guide manual documentation how to support tour onboarding', !c.onAide, () => c.onAide?.()],
  ];
  return rows.map(([id, section, libelle, raccourci, motsCles, indisponible, faire]) => ({
    id,
    section,
    libelle,
    ...(raccourci ? { raccourci } : {}),
    motsCles,
    indisponible,
    faire,
  }));
}

/** The palette after the current one, wrapping; the first when the current one is unknown. */
export function nextPaletteOf(current: string | null | undefined): { id: PaletteId; label: string } {
  const at = TERRAIN_PALETTES.findIndex((p) => p.id === current);
  return TERRAIN_PALETTES[(at + 1) % TERRAIN_PALETTES.length];
}

export const DEMO_END_TITLE = 'Delete the demo project?';
const DEMO_END_MESSAGE =
  'You leave the monitoring demo and its project is deleted, with anything added to it. Start it again from the home screen or the palette.';

/** The demo-end question's message, led by the recording that would go with it. */
export function demoEndMessage(reason: { sorte: string; titre: string } | null): string {
  return reason?.sorte === 'enregistrement' ? `${reason.titre}: it is deleted with the project. ${DEMO_END_MESSAGE}` : DEMO_END_MESSAGE;
}
