import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { dbSelectDatasets, isMonitoringDemo, saveProjectThumbnail, type ProjectRow } from '../data';
import {
  ImageryImportDialog,
  ImageryPropertiesPanel,
  ModelImportWizard,
  ModelsPanel,
  ShapefileImportDialog,
  VectorHoverTooltip,
  VectorPropertiesPanel,
  type ImageryLayer,
  type VectorLayer,
} from '../layers';
import { countPoiAttachments, getPoiTargetFolder, PoiPanel, setPoiTargetFolder, type Poi, type PoiVehicle } from '../pois';
import { sampleTerrainHeight } from '../terrain/workerSafe';
import { clearKeyframeIconCache, ViewStatsBar, ViewportCanvas, type SceneManager } from '../scene';
import { createEnuProjector } from '../geo';
import { siteItemCount, useSiteController, type SiteKindProps, type SiteSelection } from '../site';
import { FileDropZone, nextScreenStarted, StageBar, subscribeTheme, themeBackgroundColor, type LeaveGuard } from '../shell';
import {
  appendProgressStep,
  GebcoContextPanel,
  ImportProgress,
  MeasurementPanel,
  listMeasurements,
  loadProjectTerrains,
  measureFrameOf,
  progressStepKey,
  TerrainImportWizard,
  type ContextStatus,
  type Measurement,
  type ProgressStep,
} from '../terrain';
import { shownPanel } from './inspector/inspectorPanels';
import { useDrawHeldOnOpen } from './inspector/useDrawHeldOnOpen';
import { ViewerInspector } from './inspector/ViewerInspector';
import { useTerrainRename } from './inspector/useTerrainRename';
import { afterDrawnFrame } from './afterDrawnFrame';
import { AfterBodyDialogs, ViewportDialogs } from './dialogs/DialogPlaces';
import { DropInvitation } from './dialogs/DropInvitation';
import { dropExtensions, type DropImporters } from './dialogs/dropRouting';
import { activeAfterDeletion } from './dialogs/terrainMove';
import { useConfirmation } from './dialogs/useConfirmation';
import { useDroppedFile } from './dialogs/useDroppedFile';
import { useEcrituresEnAttente } from './dialogs/useEcrituresEnAttente';
import { useImportsEnCours } from './dialogs/useImportsEnCours';
import { useTerrainDeletion } from './dialogs/useTerrainDeletion';
import { applyLighting, parseLighting } from './lighting';
import { MeasurementPusher } from './measurementPush';
import { openTerrains } from './openTerrains';
import { useOcclusion } from './occlusion/useOcclusion';
import { projectCentreOrigin } from './projectCentre';
import { goTo } from './selection/goTo';
import { useFamilies } from './selection/useFamilies';
import { useImageryLayers } from './layers/useImageryLayers';
import { usePoiController } from './points/usePoiController';
import { usePoiPanel } from './points/usePoiPanel';
import { PoiTypesHost, usePoiTypesOpener } from './points/PoiTypesHost';
import { usePoiListSlots } from './points/PoiListSlots';
import { usePoints, type PointsApi } from './points/usePoints';
import { useVectorLayers } from './layers/useVectorLayers';
import { useModelLayers } from './layers/useModelLayers';
import { useModelEdits } from './layers/useModelEdits';
import type { ViewerSelection } from './selection/selectionTypes';
import { useViewerSelection } from './selection/useViewerSelection';
import { SitePanel } from './sitePanel/SitePanel';
import { useMonitoringDemo } from './stages/useMonitoringDemo';
import { useStageEffects } from './stages/useStageEffects';
import type { FailedTerrain, TerrainLayer } from './terrainLayer';
import { startTerrainLoadAhead, type TerrainLoadAhead } from './terrainLoadAhead';
import { noTerrainHints } from './noTerrainHints';
import { useNoTerrainFrame } from './useNoTerrainFrame';
import { useTerrainEdits } from './useTerrainEdits';
import { useTerrainImport } from './useTerrainImport';
import { MEASURE_FINISH_MARKS } from './tools/useMeasuring';
import { usePointKeys, usePointTools } from './tools/usePointTools';
import { useViewerTools } from './tools/useViewerTools';
import { useNoTerrainFallback } from './readout/useNoTerrainFallback';
import { useLinksReceiving } from './vehicles/useLinksReceiving';
import { DiveReplayStrip } from '../dives';
import { useCoverage } from './vehicles/useCoverage';
import { useRecordings, useTrackLists } from './vehicles/useRecordings';
import { useReplays } from './vehicles/useReplays';
import { useVehicles } from './vehicles/useVehicles';
import { RovPanelMount } from './fleet/RovPanelMount';
import { useWindowRelativeNavigation } from './fleet/useWindowRelativeNavigation';
import { FleetOverlays } from './fleet/FleetOverlays';
import { useMissionWatch } from './fleet/useMissionWatch';
import { useRelnavTableState } from './fleet/useRelnavTableState';
import { RelnavOverlay } from './fleet/RelnavOverlay';
import { ViewerAlerts } from './ViewerAlerts';
import { ViewerChrome } from './ViewerChrome';
import './viewer.css';

export interface ProjectViewerProps {
  project: ProjectRow;
  onAide?: () => void;
  onMonitoringDemo?: () => Promise<unknown>;
  onEndMonitoringDemo?: () => void;
  onGardeSortie: (guard: LeaveGuard | null) => void;
  onTerrainPret: (ready: boolean) => void;
  onRetourProjets?: () => void;
  onReouvrir?: () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

// The importers this window has: a CTD file is accepted once its wizard is here.
const IMPORTERS: DropImporters = { modele: true, odv: null };
const DROP_EXTENSIONS = dropExtensions(IMPORTERS);

/** The project window: its scene, its terrains and measurements, and what the user changes. */
export function ProjectViewer(props: ProjectViewerProps) {
  const { project, onGardeSortie, onTerrainPret, onRetourProjets, onReouvrir } = props;
  const projectId = project.id;
  const [mountedAt] = useState(() => Date.now());
  const [scene, setScene] = useState<SceneManager | null>(null);
  const sceneRef = useRef<SceneManager | null>(null);
  const [loading, setLoading] = useState(true);
  const [openingError, setOpeningError] = useState<string | null>(null);
  const [steps, setSteps] = useState<ProgressStep[]>([]);
  const [terrains, setTerrains] = useState<TerrainLayer[]>([]);
  const [failed, setFailed] = useState<FailedTerrain[]>([]);
  const [measurements, setMeasurements] = useState<Measurement[]>([]);
  const [imageryLayers, setImageryLayers] = useState<ImageryLayer[]>([]);
  const [pois, setPois] = useState<Poi[]>([]);
  const [wizardOpen, setWizardOpen] = useState(false);
  const [imageryOpen, setImageryOpen] = useState(false);
  const [vectorLayers, setVectorLayers] = useState<VectorLayer[]>([]);
  const [vectorOpen, setVectorOpen] = useState(false);
  const [modelImportOpen, setModelImportOpen] = useState(false);
  const [contextStatus, setContextStatus] = useState<ContextStatus>('idle');
  // Measurements wait until the opening's terrains are on screen, so they never delay that frame.
  const [terrainsShown, setTerrainsShown] = useState(false);
  const [sitePanelFolded, setSitePanelFolded] = useState(false);
  const viewportRef = useRef<HTMLElement>(null);
  const lighting = useRef(parseLighting(project));
  const dialogs = useConfirmation();
  const { notice, afficher: showNotice } = dialogs;
  const imports = useImportsEnCours();
  const ecritures = useEcrituresEnAttente();
  const dropped = useDroppedFile(IMPORTERS, (pour) => {
    if (pour === 'releve') setWizardOpen(true);
    if (pour === 'modele') setModelImportOpen(true);
  });

  const edits = useTerrainEdits({ projectId, scene, lighting, terrains, setTerrains });
  const inscrireEcritures = ecritures.inscrire;
  useEffect(() => inscrireEcritures(edits.savePending), [inscrireEcritures, edits.savePending]);
  const renommerTerrain = useTerrainRename({ setTerrains, showNotice });
  const tracks = useTrackLists();
  // The placed models' list comes with the scene; until then a model selection has nothing to point at.
  const [modelList, setModelList] = useState<readonly { id: string }[]>([]);
  const lists = useMemo(
    () => ({ terrain: terrains, poi: pois, measurement: measurements, imagery: imageryLayers, vector: vectorLayers, plongee: tracks.dives, model: modelList }),
    [terrains, pois, measurements, imageryLayers, vectorLayers, tracks.dives, modelList],
  );
  // The replays come with the vehicles, below; the selection's delayed start reaches them here.
  const startReplayRef = useRef<(diveId: string) => void>(() => {});
  const startReplay = useCallback((diveId: string) => startReplayRef.current(diveId), []);
  const sel = useViewerSelection({ lists, startReplay });
  const { selection, panel, stage } = sel.state;
  const activeTerrainId = sel.state.selected.terrain;
  const activeTerrain = terrains.find((t) => t.id === activeTerrainId) ?? null;
  const { families, toggleFamily } = useFamilies({
    scene,
    terrains,
    counts: {
      points: pois.length,
      terrains: terrains.length,
      measurements: measurements.length,
      imagery: imageryLayers.length,
      vectors: vectorLayers.length,
      models: modelList.length,
    },
  });
  useStageEffects(projectId, stage, panel === 'simulation', false);
  useMonitoringDemo(isMonitoringDemo(project), sel.changeStage);
  useOcclusion(viewportRef, scene);
  useDrawHeldOnOpen(scene, shownPanel(panel) !== null);

  // The first terrain is the active one until the user picks another, and after the active one goes.
  const selectTerrain = sel.select;
  useEffect(() => {
    if (activeTerrainId !== null && terrains.some((t) => t.id === activeTerrainId)) return;
    const first = terrains[0]?.id ?? null;
    if (first !== activeTerrainId) selectTerrain('terrain', first);
  }, [terrains, activeTerrainId, selectTerrain]);
  const primary = terrains[0] ?? null;
  const primaryProjector = useMemo(() => (primary ? createEnuProjector(primary.origin) : null), [primary?.origin]);
  // Placed models and the vehicles share one loader: each file is read and parsed once.
  const modelDrawn = useRef<(instanceId: string) => void>(() => undefined);
  const models = useModelLayers({
    projectId,
    scene,
    terrains,
    terrainsShown,
    familyShown: families.models,
    onDrawn: (id) => modelDrawn.current(id),
  });
  const loadModels = models.loadModels;
  useEffect(() => setModelList(models.modelInstances), [models.modelInstances]);
  const selectedModelId = sel.state.selected.model;
  const selectedModel = models.modelInstances.find((i) => i.id === selectedModelId) ?? null;
  const vehicleModels = useMemo(() => ({ assets: models.modelAssets, loadAssetOnce: models.loadAssetOnce }), [models.modelAssets, models.loadAssetOnce]);
  const vehicles = useVehicles({ project, scene, primary, activeTerrain, mountedAt, confirm: dialogs.confirm, afficher: showNotice, models: vehicleModels });
  const recordings = useRecordings({
    project,
    tracks,
    manager: vehicles.manager,
    vehicles: vehicles.vehicles,
    selectedVehicleId: vehicles.selectedVehicleId,
    confirm: dialogs.confirm,
    afficher: showNotice,
    setLeaveStep: vehicles.setLeaveStep,
    videoSource: vehicles.videoSource,
  });
  const coverage = useCoverage({
    projectId,
    scene,
    manager: vehicles.manager,
    vehicles: vehicles.vehicles,
    fleet: vehicles.fleet,
    cameraConfigs: vehicles.cameraConfigs,
    selectedVehicleId: vehicles.selectedVehicleId,
    projector: vehicles.primaryProjector,
    sampleHeight: vehicles.primaryHeight,
    confirm: dialogs.confirm,
    afficher: showNotice,
    addLeaveStep: vehicles.addLeaveStep,
  });
  const { onDisplayChange } = vehicles;
  const dropSelection = sel.drop;
  const chooseSelection = sel.choisir;
  const replays = useReplays({
    scene,
    manager: vehicles.manager,
    vehicles: vehicles.vehicles,
    selectedVehicleId: vehicles.selectedVehicleId,
    tracesProjet: recordings.tracesProjet,
    dives: recordings.dives,
    primaryLayerId: primary?.id ?? null,
    afficher: showNotice,
    showVehicle: useCallback(() => onDisplayChange({ visible: true }), [onDisplayChange]),
    dropDiveSelection: useCallback(() => dropSelection('plongee'), [dropSelection]),
    chooseDive: useCallback((id: string) => chooseSelection({ type: 'plongee', id }), [chooseSelection]),
  });
  startReplayRef.current = replays.startReplay;
  const { arreterSansEnregistrer, loadTraces } = recordings;
  const tracksCount = recordings.tracesProjet.length;
  // The table and the alert chip read its store; the vehicle labels will read its source.
  const relnav = useWindowRelativeNavigation({ project, scene, manager: vehicles.manager, vehicles: vehicles.vehicles, terrains });
  const relnavTable = useRelnavTableState(relnav.store);
  const toggleRelnav = relnavTable.basculer;
  const watch = useMissionWatch();
  const toggleWatch = watch.basculer;
  // The point keys read the lists and the panel made further down, once wired below.
  const pointKeys = usePointKeys();
  const slots = useMemo(
    () => ({
      points: { count: pois.length, marquerPoint: pointKeys.marquerPoint, chiffre: pointKeys.chiffre },
      vehicles: { selectedVehicleId: vehicles.selectedVehicleId },
      dives: { tracksCount, arreterSansEnregistrer },
      imagery: { ouvrirImport: () => setImageryOpen(true), importOuvert: imageryOpen },
      vectors: { ouvrirImport: () => setVectorOpen(true), importOuvert: vectorOpen },
      relnav: { basculer: () => toggleRelnav('utilisateur') },
      watch: { basculer: toggleWatch },
      models: {
        count: models.modelInstances.length,
        selectedInstance: selectedModel && { id: selectedModel.id, layerId: selectedModel.sourceLayerId },
        ouvrirImport: () => setModelImportOpen(true),
        importOuvert: modelImportOpen,
      },
    }),
    [
      pois.length,
      pointKeys,
      vehicles.selectedVehicleId,
      tracksCount,
      arreterSansEnregistrer,
      imageryOpen,
      vectorOpen,
      toggleRelnav,
      toggleWatch,
      models.modelInstances.length,
      selectedModel?.id,
      selectedModel?.sourceLayerId,
      modelImportOpen,
    ],
  );

  const reloadMeasurements = useCallback(
    () => listMeasurements(projectId).then(setMeasurements, (error: unknown) => console.error("Couldn't load the measurements", error)),
    [projectId],
  );

  const saveThumbnail = useCallback(async () => {
    const current = sceneRef.current;
    if (!current) return;
    try {
      await saveProjectThumbnail(projectId, await current.captureThumbnail());
    } catch {
      // a stale thumbnail is no reason to fail what the user did
    }
  }, [projectId]);

  const terrainImport = useTerrainImport({
    projectId,
    scene,
    wizardOpen,
    terrainsVisible: families.terrains,
    compter: imports.compter,
    onLayer: (layer) => {
      setTerrains((layers) => [...layers, layer]);
      selectTerrain('terrain', layer.id);
      void saveThumbnail();
    },
  });

  // Read by the deletion between renders.
  const live = useRef({ terrains, activeTerrainId, panel, selectedMeasurement: sel.state.selected.measurement });
  live.current = { terrains, activeTerrainId, panel, selectedMeasurement: sel.state.selected.measurement };

  const removal = useTerrainDeletion({
    projectId,
    scene,
    terrains,
    measurements,
    confirm: dialogs.confirm,
    afficher: showNotice,
    retirerMesures: (id) => {
      const selected = live.current.selectedMeasurement;
      if (selected !== null && measurements.some((m) => m.id === selected && m.layerId === id)) sel.select('measurement', null);
      setMeasurements((list) => list.filter((m) => m.layerId !== id));
    },
    retirerDeLaListe: (id) => {
      setTerrains((layers) => layers.filter((t) => t.id !== id));
      setFailed((rows) => rows.filter((row) => row.id !== id));
    },
    deplacerActif: (id) => {
      const { terrains: layers, activeTerrainId: active, panel: open } = live.current;
      const move = activeAfterDeletion(layers.map((t) => t.id), id, active, open);
      if (move.actif !== undefined) selectTerrain('terrain', move.actif);
      if (move.fermerProprietes) sel.fermer();
    },
    saveThumbnail,
    relire: async () => {
      // The screen follows the database, whatever a failed delete left there.
      const ids = new Set((await dbSelectDatasets(projectId)).map((row) => row.id));
      setTerrains((layers) => {
        for (const layer of layers) if (!ids.has(layer.id)) sceneRef.current?.removeLayer(layer.id);
        return layers.filter((layer) => ids.has(layer.id));
      });
      setFailed((rows) => rows.filter((row) => ids.has(row.id)));
      await reloadMeasurements();
      await imagery.reread();
      await vectors.reread();
      await loadModels();
    },
  });
  const inscrireHoteTerrain = removal.inscrireHote;
  useEffect(() => inscrireHoteTerrain(models.terrainHost), [inscrireHoteTerrain, models.terrainHost]);

  const imagery = useImageryLayers({
    projectId,
    scene,
    terrains,
    terrainsShown,
    familyShown: families.imagery,
    imageryLayers,
    setImageryLayers,
    compter: imports.compter,
    afficher: showNotice,
    confirm: dialogs.confirm,
    inscrireEcritures: ecritures.inscrire,
    inscrireHote: removal.inscrireHote,
  });
  const loadImageryLayers = imagery.loadImageryLayers;

  // The points' folders, types, choice and bulk changes; its writes go through the points' own list.
  const pointsApi = useRef<PointsApi | null>(null);
  const setPoisThroughList = useCallback((update: Poi[] | ((list: Poi[]) => Poi[])) => {
    if (pointsApi.current) pointsApi.current.setPois(update);
    else setPois(update);
  }, []);
  const poiVehicles = useMemo<PoiVehicle[]>(() => vehicles.vehicles.map((v) => ({ id: v.id, name: v.name })), [vehicles.vehicles]);
  const choosePoi = sel.choisir;
  const selectKind = sel.select;
  const typesDialog = usePoiTypesOpener();
  const pointController = usePoiController({
    projectId,
    pois,
    setPois: setPoisThroughList,
    plongees: tracks.dives,
    vehicles: poiVehicles,
    selectedPoiId: sel.state.selected.poi,
    onSelectPoi: useCallback((id: string | null) => (id === null ? selectKind('poi', null) : choosePoi({ type: 'poi', id })), [selectKind, choosePoi]),
    confirm: dialogs.confirm,
    announce: dialogs.annoncer,
    frame: useCallback((ids: readonly string[]) => sceneRef.current?.focusPois(ids), []),
    openTypes: typesDialog.openTypes,
  });
  const { choice: poiChoice, hovered: poiHovered, retained: poiRetained } = pointController;
  useEffect(() => {
    scene?.setPoiChoice(poiChoice);
  }, [scene, poiChoice]);
  useEffect(() => {
    scene?.setPoiHover(poiHovered);
  }, [scene, poiHovered]);
  useEffect(() => {
    scene?.setPoiFilter(poiRetained);
  }, [scene, poiRetained]);
  const pointsChosen = sel.pointsChosen;
  useEffect(() => {
    if (poiChoice.size >= 2) pointsChosen(poiChoice.size);
  }, [poiChoice, pointsChosen]);

  // Loads, draws, writes and deletes the points; its actions go to the point panels and the site list as they come.
  const points = usePoints({
    projectId,
    scene,
    terrainsShown,
    familyShown: families.points,
    pois,
    setPois,
    selectedPoiId: sel.state.selected.poi,
    selectPoi: (id) => selectTerrain('poi', id),
    typesById: pointController.typesById,
    confirm: dialogs.confirm,
    annoncer: dialogs.annoncer,
    inscrireEcritures: ecritures.inscrire,
    inscrireHote: removal.inscrireHote,
  });
  pointsApi.current = points;

  const vectorTerrains = useMemo(
    () => terrains.map((t) => ({ id: t.id, heightAt: (x: number, z: number) => sampleTerrainHeight(t.mesh.heightGrid, x, z) })),
    [terrains],
  );
  const vectors = useVectorLayers({
    projectId,
    scene,
    terrains: vectorTerrains,
    terrainsShown,
    familyShown: families.vectors,
    vectorLayers,
    setVectorLayers,
    compter: imports.compter,
    afficher: showNotice,
    confirm: dialogs.confirm,
    inscrireEcritures: ecritures.inscrire,
    inscrireHote: removal.inscrireHote,
  });
  const loadVectorLayers = vectors.loadVectorLayers;

  const onProgress = useCallback(
    (name: string, phase: string) =>
      setSteps((list) => appendProgressStep(list, progressStepKey(name, phase), `${name} — ${phase}`, Date.now())),
    [],
  );
  // The terrains' rebuild starts with the viewer; the scene comes once its workers are through.
  const ahead = useRef<TerrainLoadAhead | null>(null);
  const [sceneMayStart, setSceneMayStart] = useState(false);
  useLayoutEffect(() => {
    ahead.current ??= startTerrainLoadAhead(loadProjectTerrains, projectId, onProgress);
    void ahead.current.over.then(() => setSceneMayStart(true));
  }, [projectId, onProgress]);
  // What the home screen left (its context's loss waits on the GPU process) would hold the
  // workers' messages, then the scene's own context: it runs once the terrains are on screen,
  // or when the viewer goes before that.
  useEffect(() => nextScreenStarted, []);

  // The opening: lighting, then the scene for everyone, then the terrains one by one.
  const onReady = useCallback(
    (manager: SceneManager) => {
      sceneRef.current = manager;
      applyLighting(manager, lighting.current);
      manager.setBackgroundColor(themeBackgroundColor());
      setScene(manager);
      void loadTraces();
      void reloadMeasurements();
      void loadImageryLayers();
      void loadVectorLayers();
      void loadModels();
      openTerrains({
        scene: manager,
        projectId,
        loadTerrains: (id, progress) => ahead.current?.take() ?? loadProjectTerrains(id, progress),
        saveThumbnail: saveProjectThumbnail,
        sceneIsCurrent: () => sceneRef.current === manager,
        onProgress,
        onTerrains: (layers, failures) => {
          setTerrains(layers);
          setFailed(failures);
        },
        afterDrawnFrame,
        onShown: () => {
          nextScreenStarted();
          // The veil goes with the first frame of the terrains; the thumbnail is saved behind it.
          setTerrainsShown(true);
          setLoading(false);
        },
      })
        .catch((error: unknown) => {
          if (sceneRef.current === manager) setOpeningError(messageOf(error));
        })
        .finally(() => {
          // An opening that failed or showed no terrain leaves nothing to wait for.
          nextScreenStarted();
          if (sceneRef.current === manager) setLoading(false);
        });
    },
    [projectId, loadTraces, reloadMeasurements, loadImageryLayers, loadVectorLayers, loadModels, onProgress],
  );

  useEffect(
    () => () => {
      sceneRef.current = null;
    },
    [],
  );

  // Told only when the answer changes.
  const ready = !loading && terrains.length > 0;
  const told = useRef<boolean | null>(null);
  useEffect(() => {
    if (told.current === ready) return;
    told.current = ready;
    onTerrainPret(ready);
  }, [ready, onTerrainPret]);

  const importEnCours = imports.importEnCours;
  const savePending = ecritures.savePending;
  const { etat: recordingState, arreterEtEnregistrer } = recordings;
  const guard = useMemo<LeaveGuard>(
    () => ({
      // The camera path's draft and the cockpit's recording join with their editors.
      etat: () => ({ ...recordingState(), importEnCours: importEnCours(), brouillonCamera: false }),
      arreterEtEnregistrer,
      savePending,
    }),
    [savePending, importEnCours, recordingState, arreterEtEnregistrer],
  );
  useEffect(() => {
    onGardeSortie(guard);
    return () => onGardeSortie(null);
  }, [guard, onGardeSortie]);

  const tools = useViewerTools({
    project,
    isDemo: isMonitoringDemo(project),
    scene,
    terrains,
    measurements,
    setMeasurements,
    imageryLayers,
    vectorLayers,
    sel,
    toggleFamily,
    changerStyle: edits.changerStyle,
    confirm: dialogs.confirm,
    afficher: showNotice,
    slots,
    wizardOpen,
    openTerrainWizard: () => setWizardOpen(true),
    guardState: guard.etat,
    onAide: props.onAide,
    onMonitoringDemo: props.onMonitoringDemo,
    onEndMonitoringDemo: props.onEndMonitoringDemo,
  });

  const closeDroppedFile = dropped.fermer;
  const modelEdits = useModelEdits({
    projectId,
    scene,
    terrains,
    modelInstances: models.modelInstances,
    setModelAssets: models.setModelAssets,
    setModelInstances: models.setModelInstances,
    tools: tools.tools,
    actions: tools.actions,
    sel,
    selectedModelId,
    compter: imports.compter,
    afficher: showNotice,
    confirm: dialogs.confirm,
    closeImport: useCallback(() => {
      setModelImportOpen(false);
      closeDroppedFile('modele');
    }, [closeDroppedFile]),
  });

  modelDrawn.current = modelEdits.afterDrawn;

  // The point panel: the point's own edits through the delayed writer, its filing through the controller.
  const setPointTool = tools.actions.setPointTool;
  const poiPanel = usePoiPanel({
    projectId,
    open: panel === 'poi',
    pois,
    selectedPoiId: sel.state.selected.poi,
    terrains,
    points,
    controller: pointController,
    toolMode: tools.tools.pointTool,
    setToolMode: setPointTool,
    focusPoi: useCallback((id: string) => sceneRef.current?.focusPoi(id), []),
    dives: tracks.dives,
    vehicles: poiVehicles,
    confirm: dialogs.confirm,
    annoncer: dialogs.annoncer,
    onClose: () => {
      setPointTool('select');
      sel.fermer();
    },
    onEditTypes: pointController.listProps.onEditPoiTypes,
  });

  // The points' toolbar and bar of chosen points, in the site list's slots.
  const poiClustering = useMemo(() => ({ on: points.clustering, onChange: points.setClustering }), [points.clustering, points.setClustering]);
  const poiSlots = usePoiListSlots({ controller: pointController, pois, vehicles: poiVehicles, clustering: poiClustering });
  // Points placed with a click, chosen on their markers, dropped under a vehicle, typed with a digit.
  usePointTools(pointKeys, {
    projectId,
    scene,
    terrains,
    pois,
    selectedPoiId: sel.state.selected.poi,
    points,
    controller: pointController,
    appendAttachment: poiPanel.appendAttachment,
    setPointTool,
    sel,
    vehicles: {
      vehicles: vehicles.vehicles,
      selectedVehicleId: vehicles.selectedVehicleId,
      stateOf: vehicles.stateOf,
      hasVideo: vehicles.videoSource !== null,
    },
    notices: dialogs,
  });

  // Measurements are drawn on their terrain once it is in the scene.
  const selectedMeasurementId = tools.drawnSelectedMeasurement;
  const pusher = useMemo(() => new MeasurementPusher(), [scene]);
  const drawable = useMemo(() => {
    if (!terrainsShown) return [];
    const loaded = new Set(terrains.map((t) => t.id));
    return measurements.filter((m) => loaded.has(m.layerId));
  }, [measurements, terrains, terrainsShown]);
  const measureFrames = useMemo(() => new Map(terrains.map((t) => [t.id, measureFrameOf(createEnuProjector(t.origin))])), [terrains]);
  const frameOf = useCallback((layerId: string) => measureFrames.get(layerId), [measureFrames]);
  useEffect(() => {
    if (!scene) return;
    pusher.push(scene, drawable, selectedMeasurementId, frameOf);
    performance.mark(MEASURE_FINISH_MARKS.pushed);
  }, [scene, pusher, drawable, selectedMeasurementId, frameOf]);

  useEffect(() => {
    if (!scene) return undefined;
    return subscribeTheme(() => {
      scene.setBackgroundColor(themeBackgroundColor());
      clearKeyframeIconCache();
      // Labels take the theme's colours: every measurement is drawn again.
      pusher.forget();
      pusher.push(scene, drawable, selectedMeasurementId, frameOf);
    });
  }, [scene, pusher, drawable, selectedMeasurementId, frameOf]);

  // Without terrain or centre, the frame goes where a vehicle first reports a fix.
  const noTerrain = !loading && openingError === null && terrains.length === 0;
  const { fallbackSources: liveSources } = vehicles;
  const { tracesRejouees } = replays;
  const fallbackSources = useMemo(() => liveSources && { ...liveSources, traces: tracesRejouees }, [liveSources, tracesRejouees]);
  const fallback = useNoTerrainFallback(noTerrain && projectCentreOrigin(project, null) === null, fallbackSources);
  const noTerrainOrigin = useMemo(() => (noTerrain ? projectCentreOrigin(project, fallback) : null), [noTerrain, project, fallback]);
  useNoTerrainFrame(scene, noTerrainOrigin);
  const noTerrainProjector = useMemo(
    () => (noTerrainOrigin ? createEnuProjector({ lon: noTerrainOrigin.lon, lat: noTerrainOrigin.lat, elevation: 0 }) : null),
    [noTerrainOrigin?.lon, noTerrainOrigin?.lat],
  );

  const receiving = useLinksReceiving(vehicles.manager, noTerrain && noTerrainOrigin === null);
  const { empty, receivingWithoutTerrain } = noTerrainHints({ noTerrain, hasOrigin: noTerrainOrigin !== null, receiving, stage, sitePanelFolded });
  const measurementActions = tools.list;
  // The list's eye and rename go through the points' delayed writer, as the point panel's edits do.
  // Both read the list as it is now, so an edit elsewhere leaves them (and every list row's eye) as they were.
  const editPoi = points.edit;
  const poisNow = useRef(pois);
  poisNow.current = pois;
  const poiToggle = useCallback(
    (id: string, visible: boolean) => {
      const poi = poisNow.current.find((p) => p.id === id);
      if (poi && poi.visible !== visible) editPoi({ ...poi, visible, updatedAt: new Date().toISOString() });
    },
    [editPoi],
  );
  const poiRename = useCallback(
    (id: string, name: string) => {
      const poi = poisNow.current.find((p) => p.id === id);
      const trimmed = name.trim();
      if (poi && trimmed !== '' && trimmed !== poi.name) editPoi({ ...poi, name: trimmed, updatedAt: new Date().toISOString() });
    },
    [editPoi],
  );
  const supprimerPois = points.supprimerPois;
  const poiDeleteNow = useCallback((id: string) => supprimerPois([id]), [supprimerPois]);
  const siteKinds = useMemo<SiteKindProps>(
    () => ({
      terrain: {
        records: terrains,
        toggle: edits.changeVisibility,
        rename: renommerTerrain,
        askDelete: (id) => void removal.demander(id),
        deleteNow: removal.supprimerTerrain,
      },
      measurement: {
        records: measurements,
        toggle: measurementActions.changeVisibility,
        askDelete: (id) => measurementActions.supprimer(id),
        deleteNow: measurementActions.supprimerSansDemander,
      },
      imagery: {
        records: imageryLayers,
        toggle: imagery.changeVisibility,
        rename: imagery.rename,
        askDelete: imagery.askDelete,
        deleteNow: imagery.deleteNow,
      },
      poi: {
        records: pois,
        toggle: poiToggle,
        rename: poiRename,
        askDelete: points.askDelete,
        deleteNow: poiDeleteNow,
      },
      vector: {
        records: vectorLayers,
        toggle: vectors.changeVisibility,
        rename: vectors.rename,
        askDelete: vectors.askDelete,
        deleteNow: vectors.deleteNow,
      },
      plongees: { records: tracks.dives },
      model: {
        records: models.modelInstances,
        toggle: modelEdits.toggle,
        rename: modelEdits.rename,
        askDelete: modelEdits.askDelete,
        deleteNow: modelEdits.deleteNow,
        duplicate: modelEdits.duplicate,
      },
    }),
    [
      models.modelInstances,
      modelEdits,
      tracks.dives,
      terrains,
      measurements,
      imageryLayers,
      vectorLayers,
      pois,
      edits.changeVisibility,
      renommerTerrain,
      removal.demander,
      removal.supprimerTerrain,
      measurementActions,
      imagery,
      vectors,
      poiToggle,
      poiRename,
      points.askDelete,
      poiDeleteNow,
    ],
  );
  const selectedImagery = selection?.type === 'imagery' ? (imageryLayers.find((l) => l.id === selection.id) ?? null) : null;
  const imageryTerrain = selectedImagery ? terrains.find((t) => t.id === selectedImagery.sourceLayerId) : undefined;
  const imagerySupport = imageryTerrain ? { nom: imageryTerrain.name, onChoisir: () => sel.choisir({ type: 'terrain', id: imageryTerrain.id }) } : null;
  const selectedVector = selection?.type === 'vector' ? (vectorLayers.find((l) => l.id === selection.id) ?? null) : null;
  const vectorTerrain = selectedVector ? terrains.find((t) => t.id === selectedVector.sourceLayerId) : undefined;
  const vectorSupport = vectorTerrain ? { nom: vectorTerrain.name, onChoisir: () => sel.choisir({ type: 'terrain', id: vectorTerrain.id }) } : null;
  const siteCount = siteItemCount({ kinds: siteKinds, contexte: contextStatus });
  const records = tools.records;
  const siteGoTo = useCallback((item: SiteSelection) => scene && goTo(scene, item as ViewerSelection, records), [scene, records]);
  const showContext = useCallback((shown: boolean) => toggleFamily('context', shown), [toggleFamily]);
  const showTerrains = useCallback((shown: boolean) => toggleFamily('terrains', shown), [toggleFamily]);
  const showMeasurements = useCallback((shown: boolean) => toggleFamily('measurements', shown), [toggleFamily]);
  const showModels = useCallback((shown: boolean) => toggleFamily('models', shown), [toggleFamily]);
  const ouverture = loading ? 'chargement' : openingError !== null ? 'erreur' : null;
  // The site controller files points by their folder; its updates keep every field of the points.
  const setPoisFromSite = useCallback<NonNullable<Parameters<typeof useSiteController>[0]['setPois']>>(
    (update) => setPoisThroughList((list) => update(list) as Poi[]),
    [setPoisThroughList],
  );
  // The site controller takes the point controller as the holder of folders and the point choice.
  const poiOrg = useMemo(
    () => ({
      folders: pointController.folders,
      choice: [...pointController.choice],
      setChoice: pointController.setChoice,
      reload: pointController.reload,
      listProps: pointController.listProps,
      apply: pointController.apply,
      onPoisDelete: pointController.listProps.onPoisDelete,
    }),
    [pointController.folders, pointController.choice, pointController.setChoice, pointController.reload, pointController.listProps, pointController.apply],
  );
  const site = useSiteController({
    projectId,
    org: poiOrg,
    pois,
    setPois: setPoisFromSite,
    supprimerPois: points.supprimerPois,
    countPoiAttachments,
    getPoiTargetFolder,
    setPoiTargetFolder,
    focusPois: (ids) => sceneRef.current?.focusPois(ids),
    kinds: siteKinds,
    plongees: tracks.dives,
    selection,
    choisir: sel.choisir as (item: SiteSelection) => void,
    fermerInspecteur: sel.fermer,
    confirm: dialogs.confirm,
    announce: dialogs.annoncer,
    allerDansSite: siteGoTo,
    ajouterAuSite: tools.ajouterAuSite,
    ajoutActif: tools.ajoutActif,
  });

  return (
    <FileDropZone
      className="app-shell visionneuse"
      attributs={{ 'data-elements-site': siteCount, 'data-ouverture': loading ? 'oui' : undefined }}
      extensions={DROP_EXTENSIONS}
      onFichier={(file) => void dropped.deposer(file)}
      invite={<DropInvitation importers={IMPORTERS} />}
    >
      <div className="app-body" style={{ '--pied-frise': `${replays.friseH}px` } as CSSProperties}>
        <SitePanel
          replie={sitePanelFolded}
          onReplier={setSitePanelFolded}
          compte={siteCount}
          ajout={{
            onAdd: tools.ajouterAuSite,
            ajoutPossible: tools.ajoutPossible,
            terrainPresent: terrains.length > 0,
            ouverture,
            contexte: contextStatus,
          }}
          liste={{
            projet: projectId,
            selection,
            onSelect: sel.choisir as (item: SiteSelection, delayed?: boolean) => void,
            onGoTo: siteGoTo,
            onAdd: tools.ajouterAuSite,
            ajoutPossible: tools.ajoutPossible,
            ouverture,
            kinds: siteKinds,
            contexte: contextStatus,
            contexteVisible: families.context,
            onContexteVisible: showContext,
            terrainsVisible: families.terrains,
            onTerrainsVisible: showTerrains,
            measurementsVisible: families.measurements,
            onMeasurementsVisible: showMeasurements,
            modelsVisible: families.models,
            onModelsVisible: showModels,
            ...pointController.listProps,
            ...site.listProps,
            poiClustering: points.clustering,
            onPoiClustering: points.setClustering,
            ...poiSlots,
          }}
        />
        <main
          ref={viewportRef}
          className="viewport"
          data-guide="viewport"
          data-cockpit="non"
          data-colonne="non"
          data-tour="non"
          data-veille={watch.montree ? 'oui' : 'non'}
          data-frise={replays.rejeu ? 'oui' : 'non'}
          style={{ '--frise-h': `${replays.friseH}px` } as CSSProperties}
          data-chargement={loading ? 'oui' : 'non'}
          data-terrain-actif={activeTerrainId ?? undefined}
        >
          {sceneMayStart && <ViewportCanvas onReady={onReady} />}
          <StageBar etape={stage} onEtape={sel.changeStage} simulation={panel === 'simulation'} onSimulation={() => sel.toggle('simulation')} />
          <ViewStatsBar sceneManager={scene} />
          <RelnavOverlay store={relnav.store} vehicles={vehicles.vehicles} table={relnavTable} viewport={viewportRef} />
          <FleetOverlays
            projectId={projectId}
            scene={scene}
            vehicles={vehicles}
            source={relnav.source}
            watch={watch}
            projector={primaryProjector ?? noTerrainProjector}
            primary={primary}
            pois={pois}
            modelInstances={models.modelInstances}
            enregistrementDepuisMs={recordings.enregistrementDepuisMs}
            slots={slots}
          />
          <ViewerChrome
            scene={scene}
            eclairage={lighting}
            onEclairage={edits.changerEclairage}
            arme={tools.armed}
            onAnnulerOutil={tools.actions.cancelAll}
            mesure={tools.mesure}
            pointDInteret={tools.pointDInteret}
          />
          {loading && (
            <div className="viewport-overlay viewport-overlay-ouverture">
              <div className="avancement">
                <ImportProgress etapes={steps} depuis={mountedAt} attente="Opening…" projet={project.name} />
              </div>
            </div>
          )}
          <ViewerAlerts
            openingError={openingError}
            onRetourProjets={onRetourProjets}
            onReouvrir={onReouvrir}
            failed={failed}
            onRemoveFailed={(row) => removal.demander(row.id, row.name)}
            importError={openingError === null ? terrainImport.erreur : null}
            onDismissImportError={terrainImport.masquerErreur}
            onRetryImport={terrainImport.reessayer}
            empty={empty}
            receivingWithoutTerrain={receivingWithoutTerrain}
            onAddTerrain={() => setWizardOpen(true)}
          />
          <ViewportDialogs
            modelImport={
              modelImportOpen && (
                <ModelImportWizard onImport={modelEdits.importer} onClose={modelEdits.closeImport} fichierInitial={dropped.fichierPour('modele')} />
              )
            }
            imageryImport={
              imageryOpen && <ImageryImportDialog onImport={imagery.importer} lire={imagery.lire} onClose={() => setImageryOpen(false)} />
            }
            shapefileImport={vectorOpen && <ShapefileImportDialog onImport={vectors.importer} onClose={() => setVectorOpen(false)} />}
          />
          {scene && vectorLayers.length > 0 && <VectorHoverTooltip sceneManager={scene} layers={vectorLayers} />}
          {replays.rejeu && (
            <DiveReplayStrip
              key={replays.rejeu.plongee.id}
              rejeu={replays.rejeu}
              engins={vehicles.vehicles.map((v) => ({ vehicleId: v.id, nom: v.name.trim() || 'Vehicle', couleur: v.color }))}
              rang={replays.rang}
              onFermer={replays.arreterPlongee}
            />
          )}
          {notice && (
            <div key={notice.n} className="cockpit-annonce" role="status">
              {notice.texte}
            </div>
          )}
        </main>
        <ViewerInspector
          panel={panel}
          terrain={activeTerrain}
          onStyleChange={edits.changerStyle}
          onSupprimerTerrain={(id) => removal.demander(id)}
          onRenommerTerrain={renommerTerrain}
          imagerie={
            selectedImagery && {
              titre: selectedImagery.name,
              onRenommer: (name) => imagery.rename(selectedImagery.id, name),
              panneau: (
                <ImageryPropertiesPanel
                  layer={selectedImagery}
                  support={imagerySupport}
                  onOpacityChange={imagery.changeOpacity}
                  onDelete={imagery.askDelete}
                />
              ),
            }
          }
          vecteur={
            selectedVector && {
              titre: selectedVector.name,
              onRenommer: (name) => vectors.rename(selectedVector.id, name),
              panneau: (
                <VectorPropertiesPanel
                  layer={selectedVector}
                  support={vectorSupport}
                  onOpacityChange={vectors.changeOpacity}
                  onColorChange={vectors.changeColor}
                  onDelete={vectors.askDelete}
                />
              ),
            }
          }
          retour={sel.retour}
          onFermer={sel.fermer}
        >
          {primary && scene && (
            <GebcoContextPanel
              open={panel === 'context'}
              onClose={sel.fermer}
              sceneManager={scene}
              projectId={projectId}
              primaryLayerId={primary.id}
              primaryMetadata={primary.metadata}
              primaryMesh={primary.mesh}
              projector={primaryProjector}
              onStatusChange={setContextStatus}
              visible={families.context}
              familleVisible={families.terrains}
              demandeChargement={tools.contextRequests}
            />
          )}
          <PoiPanel {...poiPanel.panel} />
          <ModelsPanel
            open={panel === 'models'}
            modelAssets={models.modelAssets}
            modelInstances={models.modelInstances}
            selectedModelInstanceId={selectedModelId}
            toolMode={tools.tools.modelTool}
            transformMode={tools.tools.handles}
            onToolModeChange={tools.actions.setModelTool}
            onTransformModeChange={tools.actions.chooseHandles}
            onGoToInstance={(id) => scene?.focusModel(id)}
            onDeleteInstance={modelEdits.askDelete}
            onDuplicateInstance={modelEdits.duplicate}
            onRenameInstance={modelEdits.renameAsTyped}
            onSnapToTerrain={modelEdits.snap}
            onSetOffset={modelEdits.offset}
            onSetDepth={modelEdits.depth}
            onSetOrientation={modelEdits.orientation}
            onSetScale={modelEdits.scale}
            onClose={() => {
              tools.actions.setModelTool('select');
              tools.actions.chooseHandles(null);
              sel.fermer();
            }}
          />
          <MeasurementPanel {...tools.measurementPanel} />
          <RovPanelMount
            open={panel === 'rov'}
            onClose={sel.fermer}
            vehicles={vehicles}
            recordings={recordings}
            coverage={coverage}
            replays={replays}
            primary={primary}
            projector={primaryProjector}
            tableauRelnav={relnavTable.shown}
            onTableauRelnav={relnavTable.regler}
            modelAssets={models.modelAssets}
            watch={watch}
          />
        </ViewerInspector>
      </div>
      <AfterBodyDialogs
        terrainWizard={
          wizardOpen && (
            <TerrainImportWizard
              fichierInitial={dropped.fichierPour('releve')}
              onClose={() => {
                setWizardOpen(false);
                dropped.fermer('releve');
              }}
              onImported={terrainImport.onImported}
              onRemoveFromSite={removal.removeFromSite}
              repereProjet={() => terrainImport.repereProjet()}
              centreProjet={terrainImport.centreProjet(project, terrains)}
            />
          )
        }
        paletteAndSheet={tools.paletteAndSheet}
        pointTypes={
          <PoiTypesHost
            open={typesDialog.open}
            onClose={typesDialog.close}
            projectId={projectId}
            pois={pois}
            types={pointController.types}
            reload={pointController.reload}
          />
        }
        confirmation={dialogs.dialogue}
        siteController={site.dialogue}
      />
    </FileDropZone>
  );
}
