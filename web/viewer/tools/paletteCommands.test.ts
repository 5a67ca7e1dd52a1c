import { describe, expect, it, vi } from 'vitest';
import { filterPaletteCommands } from '../../shell';
import { TERRAIN_PALETTES } from '../../terrain';
import { ajoutPossible } from './addActions';
import { buildPaletteCommands, demoEndMessage, nextPaletteOf, type PaletteContext } from './paletteCommands';
import type { ViewerSlots } from './viewerSlots';

const noop = () => undefined;
function context(over: Partial<PaletteContext> = {}): PaletteContext {
  const slots = over.slots ?? {};
  return {
    terrainCount: 1, cockpit: false, emptyProject: false, isDemo: false, slots,
    hasBody: (p) => ['proprietes', 'context', 'measure'].includes(p),
    view: { fitAll: noop, topView: noop, northUpView: noop, resetView: noop },
    setExaggeration: noop, nextPalette: noop, stage: noop, toggle: noop, chooseTerrain: noop,
    ajouterAuSite: noop, ajoutPossible: (key) => ajoutPossible(slots, key), cycleTheme: noop, openKeys: noop,
    ...over,
  };
}

const TABLE: [string, string, string, string?][] = [
  ['fit', 'View', 'Fit terrain in view'], ['top', 'View', 'Top view'], ['north', 'View', 'North up'], ['reset', 'View', 'Reset view'],
  ['exageration-1', 'View', 'Vertical exaggeration 1×'], ['exageration-2', 'View', 'Vertical exaggeration 2×'],
  ['exageration-4', 'View', 'Vertical exaggeration 4×'], ['exageration-10', 'View', 'Vertical exaggeration 10×'],
  ['palette-suivante', 'View', 'Next palette'],
  ['e-preparer', 'Stages', 'Prepare'], ['e-surveiller', 'Stages', 'Monitor'], ['e-rapport', 'Stages', 'Report'], ['p-simulation', 'Stages', 'Simulation'],
  ['p-terrain', 'Panels', 'Terrain settings'], ['p-context', 'Panels', 'Surrounding seabed'], ['p-poi', 'Panels', 'Points of interest'],
  ['p-measure', 'Panels', 'Measure'], ['p-models', 'Panels', '3D models'], ['p-camera', 'Panels', 'Camera path'], ['p-waves', 'Panels', 'Wave forecast'],
  ['p-rov', 'Panels', 'Live ROV'], ['p-colonne', 'Panels', 'Water column', 'C'], ['p-veille', 'Panels', 'Mission watch'],
  ['p-relnav', 'Panels', 'Relative navigation table', 'T'], ['p-ctd', 'Panels', 'CTD casts'],
  ['add-poi', 'Add', 'Place a point of interest', 'P'], ['add-measure', 'Add', 'Measure', 'M'], ['import', 'Add', 'Import a terrain'],
  ['add-imagery', 'Add', 'Import imagery'], ['add-vector', 'Add', 'Import a shapefile'], ['add-model', 'Add', 'Import a 3D model'],
  ['import-ctd', 'Add', 'Import CTD casts'],
  ['rapport-pdf', 'Data', 'Mission report (PDF)'], ['export-terrain', 'Data', 'Export terrain mesh'], ['export-project', 'Data', 'Export project'],
  ['demo-start', 'App', 'Start the monitoring demo'], ['demo-end', 'App', 'End the monitoring demo'], ['theme', 'App', 'Next theme'],
  ['keys', 'App', 'Keyboard shortcuts', '?'], ['help', 'App', 'Help', 'F1'],
];

const FULL: ViewerSlots = {
  points: { count: 0, marquerPoint: async () => undefined, chiffre: () => false },
  models: { count: 0, selectedInstance: null, ouvrirImport: noop, importOuvert: false },
  dives: { tracksCount: 0, arreterSansEnregistrer: noop },
  watch: { basculer: noop }, relnav: { basculer: noop },
  imagery: { ouvrirImport: noop, importOuvert: false }, vectors: { ouvrirImport: noop, importOuvert: false },
  casts: { count: 0, ouvrirImport: noop, importOuvert: false, choisirHoule: noop },
  waterColumn: { basculer: noop, inspectorBehind: false },
  reports: { ouvrirRapport: noop }, terrainExport: { ouvrir: noop }, projectExport: { ouvrir: noop },
};
const FULL_CONTEXT: Partial<PaletteContext> = {
  slots: FULL, hasBody: () => true, ajoutPossible: () => true, onAide: noop, startDemo: noop, endDemo: noop,
};

const unavailable = (over: Partial<PaletteContext>) => buildPaletteCommands(context(over)).filter((c) => c.indisponible).map((c) => c.id);

describe('the palette commands', () => {
  it('are the forty, in order, with their sections, labels and shortcuts', () => {
    const commands = buildPaletteCommands(context());
    expect(commands.map((c) => [c.id, c.section, c.libelle, c.raccourci])).toEqual(TABLE.map(([id, s, l, k]) => [id, s, l, k]));
    const words = Object.fromEntries(commands.map((c) => [c.id, c.motsCles]));
    expect(words['exageration-4']).toBe('exaggerate relief scale height vertical 4x');
    expect(words['p-waves']).toBe('tessaro hsig swell timeline netcdf nc add preview');
    expect(words.help).toBe('aide guide manual documentation how to support tour onboarding');
  });

  it.each<[string, Partial<PaletteContext>, string[]]>([
    ['every member filled, a terrain, not the demo', FULL_CONTEXT, ['demo-end']],
    ['no terrain', { ...FULL_CONTEXT, terrainCount: 0 }, [
      'exageration-1', 'exageration-2', 'exageration-4', 'exageration-10', 'palette-suivante', 'p-terrain',
      'add-poi', 'add-measure', 'add-imagery', 'add-vector', 'export-terrain', 'demo-end',
    ]],
    ['the cockpit', { ...FULL_CONTEXT, cockpit: true }, [
      'exageration-1', 'exageration-2', 'exageration-4', 'exageration-10', 'p-colonne', 'p-veille', 'demo-end',
    ]],
    ['an empty project', { ...FULL_CONTEXT, emptyProject: true }, ['export-project', 'demo-end']],
    ['the demo', { ...FULL_CONTEXT, isDemo: true }, ['demo-start']],
    ['the demo without an ender', { ...FULL_CONTEXT, isDemo: true, endDemo: undefined }, ['demo-start', 'demo-end']],
    ['every member empty, no demo props, no help', {}, [
      'p-poi', 'p-models', 'p-camera', 'p-waves', 'p-rov', 'p-colonne', 'p-veille', 'p-relnav', 'p-ctd',
      'add-poi', 'add-imagery', 'add-vector', 'add-model', 'import-ctd', 'rapport-pdf', 'export-terrain', 'export-project',
      'demo-start', 'demo-end', 'help',
    ]],
  ])('are unavailable as they should be with %s', (_name, over, want) => {
    expect(unavailable(over)).toEqual(want);
  });

  it('keeps only the 10× command for "exag 10", and runs it with 10', () => {
    const setExaggeration = vi.fn();
    const shown = filterPaletteCommands(buildPaletteCommands(context({ setExaggeration })), 'exag 10');
    expect(shown.map((c) => c.id)).toEqual(['exageration-10']);
    shown[0].faire();
    expect(setExaggeration).toHaveBeenCalledWith(10);
  });

  it('takes the next palette, wrapping from the last and starting over from an unknown one', () => {
    expect(nextPaletteOf('deep')).toEqual(TERRAIN_PALETTES[1]);
    expect(nextPaletteOf(TERRAIN_PALETTES.at(-1)!.id)).toEqual(TERRAIN_PALETTES[0]);
    expect(nextPaletteOf('jet')).toEqual(TERRAIN_PALETTES[0]);
  });

  it('leads the demo-end message with a recording, and only a recording', () => {
    const plain =
      'You leave the monitoring demo and its project is deleted, with anything added to it. Start it again from the home screen or the palette.';
    expect(demoEndMessage(null)).toBe(plain);
    expect(demoEndMessage({ sorte: 'import', titre: 'An import is still being saved' })).toBe(plain);
    expect(demoEndMessage({ sorte: 'enregistrement', titre: 'A dive is recording on ROV 1' })).toBe(
      `A dive is recording on ROV 1: it is deleted with the project. ${plain}`,
    );
  });
});
