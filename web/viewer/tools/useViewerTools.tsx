import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import type { ProjectRow } from '../../data';
import type { SceneManager } from '../../scene';
import { CommandPalette, cycleTheme, leaveGuardReason, ShortcutsDialog, type LeaveGuardState } from '../../shell';
import type { Measurement, MeasurementPanelProps, TerrainStyle } from '../../terrain';
import type { Confirm } from '../dialogs/useConfirmation';
import { shownPanel } from '../inspector/inspectorPanels';
import type { FamilyKey } from '../selection/families';
import { goTo } from '../selection/goTo';
import type { ViewerSelectionApi } from '../selection/useViewerSelection';
import type { TerrainLayer } from '../terrainLayer';
import { ajoutActif, ajoutPossible, ajouterAuSite, type AddKey } from './addActions';
import { buildPaletteCommands, DEMO_END_TITLE, demoEndMessage, nextPaletteOf } from './paletteCommands';
import { armedTool } from './toolState';
import { measurementRecords, useMeasurementList } from './useMeasurementList';
import { useMeasuring } from './useMeasuring';
import { useToolState } from './useToolState';
import { useViewerKeys } from './useViewerKeys';
import { NEXT_HANDLES, type KeyAction } from './viewerKeys';
import { inCockpit, pointActions, type ViewerSlots } from './viewerSlots';

interface ViewerToolInputs {
  project: ProjectRow;
  isDemo: boolean;
  scene: SceneManager | null;
  terrains: readonly TerrainLayer[];
  measurements: readonly Measurement[];
  /** Where each imagery layer is draped, for going to it. */
  imageryLayers?: readonly { id: string; sourceLayerId: string }[];
  /** Where each shapefile is draped and what it covers, for going to it. */
  vectorLayers?: readonly { id: string; sourceLayerId: string; bounds: { west: number; south: number; east: number; north: number } }[];
  setMeasurements(update: (list: Measurement[]) => Measurement[]): void;
  sel: ViewerSelectionApi;
  toggleFamily(key: FamilyKey, shown: boolean): void;
  changerStyle(layerId: string, changed: Partial<TerrainStyle>): void;
  confirm: Confirm;
  afficher(texte: string): void;
  slots: ViewerSlots;
  wizardOpen: boolean;
  openTerrainWizard(): void;
  guardState(): LeaveGuardState;
  onAide?: () => void;
  onMonitoringDemo?: () => Promise<unknown>;
  onEndMonitoringDemo?: () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The viewer's tools, keys, palette and add actions over its lists and the scene. */
export function useViewerTools(inputs: ViewerToolInputs) {
  const { scene, terrains, measurements, sel, slots } = inputs;
  const { panel, selected, selection } = sel.state;
  const cockpit = inCockpit(slots);
  const live = useRef(inputs);
  live.current = inputs;

  const { tools, actions } = useToolState({
    scene,
    openUnlessFixed: sel.openUnlessFixed,
    toggleFamily: inputs.toggleFamily,
    selectedInstance: slots.models?.selectedInstance ?? null,
  });

  const selectMeasurement = sel.select;
  const measuring = useMeasuring({
    scene,
    projectId: inputs.project.id,
    tool: tools.measureTool,
    terrains,
    onMeasured: (m) => {
      live.current.setMeasurements((list) => [...list, m]);
      selectMeasurement('measurement', m.id);
    },
    afficher: inputs.afficher,
    disarm: () => actions.pickMeasure(null),
  });

  const list = useMeasurementList({
    projectId: inputs.project.id,
    scene,
    measurements,
    setMeasurements: inputs.setMeasurements,
    selectedId: selected.measurement,
    select: (id) => selectMeasurement('measurement', id),
    confirm: inputs.confirm,
    afficher: inputs.afficher,
  });
  const imageryLayers = inputs.imageryLayers;
  const vectorLayers = inputs.vectorLayers;
  const records = useMemo(
    () => ({
      ...measurementRecords(measurements),
      imageryTerrain: (id: string) => imageryLayers?.find((l) => l.id === id)?.sourceLayerId ?? null,
      vector: (id: string) => {
        const layer = vectorLayers?.find((l) => l.id === id);
        return layer ? { terrain: layer.sourceLayerId, bounds: layer.bounds } : null;
      },
    }),
    [measurements, imageryLayers, vectorLayers],
  );

  const [paletteOpen, setPaletteOpen] = useState(false);
  const [sheetOpen, setSheetOpen] = useState(false);
  const [contextRequests, setContextRequests] = useState(0);

  const target = terrains.find((t) => t.id === selected.terrain) ?? terrains[0] ?? null;
  const addInputs = {
    slots,
    tools,
    wizardOpen: inputs.wizardOpen,
    armPoi: () => actions.armPoi(false),
    armMeasure: () => actions.armMeasure(false),
    openTerrainWizard: inputs.openTerrainWizard,
    chooseContext: () => {
      sel.choisir({ type: 'contexte' });
      setContextRequests((n) => n + 1);
    },
  };
  const ajouter = (key: AddKey) => ajouterAuSite(addInputs, key);
  const peutAjouter = (key: AddKey) => ajoutPossible(slots, key);

  const endDemo = () => {
    const reason = leaveGuardReason(live.current.guardState());
    inputs.confirm(DEMO_END_TITLE, demoEndMessage(reason), 'Delete demo', () => {
      void (async () => {
        await live.current.slots.dives?.arreterSansEnregistrer();
        live.current.onEndMonitoringDemo?.();
      })();
    });
  };

  const frame = () => {
    if (!scene) return;
    const open = panel;
    if (open === 'poi' && selected.poi) return goTo(scene, { type: 'poi', id: selected.poi });
    if (open === 'models' && selected.model) return goTo(scene, { type: 'model', id: selected.model });
    if (open === 'ctd' && selected.ctd) return goTo(scene, { type: 'ctd', id: selected.ctd });
    if (open === 'measure' && selected.measurement) return goTo(scene, { type: 'measurement', id: selected.measurement }, records);
    if (open === 'proprietes' && selection) return goTo(scene, selection, records);
    scene.focusVehicle(slots.vehicles?.selectedVehicleId ?? 'default');
  };

  const emptyProject =
    terrains.length === 0 &&
    measurements.length === 0 &&
    (slots.points?.count ?? 0) === 0 &&
    (slots.dives?.tracksCount ?? 0) === 0 &&
    (slots.models?.count ?? 0) === 0 &&
    (slots.casts?.count ?? 0) === 0;

  const commands = paletteOpen
    ? buildPaletteCommands({
        terrainCount: terrains.length,
        cockpit,
        emptyProject,
        isDemo: inputs.isDemo,
        slots,
        hasBody: (p) => shownPanel(p) !== null,
        view: {
          fitAll: () => scene?.fitAll(),
          topView: () => scene?.topView(),
          northUpView: () => scene?.northUpView(),
          resetView: () => scene?.resetView(),
        },
        setExaggeration: (factor) => target && inputs.changerStyle(target.id, { verticalExaggeration: factor }),
        nextPalette: () => {
          if (!target) return;
          const next = nextPaletteOf(target.style.elevationPalette);
          inputs.changerStyle(target.id, { colorMode: 'elevation', elevationPalette: next.id });
          inputs.afficher(`Palette · ${next.label}`);
        },
        stage: sel.changeStage,
        // The water column answers whether the inspector stands behind it.
        toggle: (p) => sel.toggle(p, slots.waterColumn?.inspectorBehind ?? false),
        chooseTerrain: () => target && sel.choisir({ type: 'terrain', id: target.id }),
        ajouterAuSite: ajouter,
        ajoutPossible: peutAjouter,
        cycleTheme,
        openKeys: () => setSheetOpen(true),
        onAide: inputs.onAide,
        startDemo: inputs.onMonitoringDemo
          ? () => {
              live.current.onMonitoringDemo?.().catch((error: unknown) => live.current.afficher(`Couldn't start the demo · ${messageOf(error)}`));
            }
          : undefined,
        endDemo: inputs.onEndMonitoringDemo ? endDemo : undefined,
      })
    : [];

  const run = (action: KeyAction, event: KeyboardEvent): boolean | void => {
    switch (action.type) {
      case 'armPoi':
        return actions.armPoi(true);
      case 'armMeasure':
        return actions.armMeasure(true);
      case 'column':
        return slots.waterColumn?.basculer(true);
      case 'relnav':
        return slots.relnav?.basculer();
      case 'frame':
        return frame();
      case 'mark':
        return void slots.points?.marquerPoint?.({ sorte: action.kind });
      case 'digit':
        return slots.points?.chiffre?.(event) === true;
      case 'handles':
        return actions.chooseHandles(NEXT_HANDLES[tools.handles ?? 'none']);
      case 'measureEscape':
        return measuring.escape();
      case 'measureEnter':
        return measuring.finish();
      case 'measureBackspace':
        return measuring.backspace();
      case 'cancelAll':
        return actions.cancelAll();
      case 'palette':
        return setPaletteOpen((open) => !open);
      case 'sheet':
        return setSheetOpen((open) => !open);
    }
  };

  useViewerKeys({
    context: () => ({
      sheetOpen,
      paletteOpen,
      cockpit,
      measuring: tools.measureTool !== null,
      draftPoints: measuring.draftPoints,
      placing: tools.pointTool === 'add' || tools.modelTool === 'place',
      modelSelected: (slots.models?.selectedInstance ?? null) !== null,
      has: { points: pointActions(slots), waterColumn: !!slots.waterColumn, relnav: !!slots.relnav, models: !!slots.models },
    }),
    run,
    setHeightScale: (on) => live.current.scene?.setHeightScaleActive(on),
  });

  const closePalette = useCallback(() => setPaletteOpen(false), []);
  const closeSheet = useCallback(() => setSheetOpen(false), []);
  const paletteAndSheet: ReactNode = (
    <>
      {paletteOpen && <CommandPalette commandes={commands} onClose={closePalette} />}
      {sheetOpen && <ShortcutsDialog onClose={closeSheet} />}
    </>
  );

  const measurementPanel: MeasurementPanelProps = {
    open: panel === 'measure',
    activeTool: tools.measureTool,
    measurements,
    selectedMeasurementId: selected.measurement,
    onSelectTool: actions.pickMeasure,
    onGoToMeasurement: (id) => scene && goTo(scene, { type: 'measurement', id }, records),
    onDeleteMeasurement: (id) => list.supprimer(id),
    onClearAll: list.toutEffacer,
    onClose: () => {
      actions.pickMeasure(null);
      sel.fermer();
    },
  };

  return {
    tools,
    actions,
    armed: armedTool(tools, measuring.draftPoints, cockpit),
    mesure: { actif: tools.measureTool !== null, onBasculer: () => actions.armMeasure(true) },
    /** The dock's pin, pressed while placing; absent until the point tools are here. */
    pointDInteret: pointActions(slots) ? { actif: tools.pointTool === 'add', onBasculer: () => actions.armPoi(true) } : undefined,
    measurementPanel,
    /** Drawn selected only while the measure panel is open. */
    drawnSelectedMeasurement: panel === 'measure' ? selected.measurement : null,
    records,
    list,
    contextRequests,
    paletteAndSheet,
    ajouterAuSite: ajouter,
    ajoutPossible: peutAjouter,
    ajoutActif: ajoutActif(addInputs),
  };
}
