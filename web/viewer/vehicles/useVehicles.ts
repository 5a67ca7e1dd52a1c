import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { isMonitoringDemo, type ProjectRow } from '../../data';
import {
  BOOTSTRAP_VEHICLE_NAME,
  DEFAULT_VEHICLE_ID,
  VEHICLE_COLORS,
  VehicleManager,
  fleetEntries,
  type CameraConfig,
  type FleetEntry,
  type TelemetryWiring,
  type UdpTransport,
  type Vehicle,
  type VehicleManagerOptions,
  type VehicleRuntime,
  type VehicleState,
} from '../../fleet';
import { STAND_IN_TRANSPORT, ensureBootstrapVehicle, ensureTelemetryWiring, loadCameraConfig, saveCameraConfig } from '../../fleet/stores';
import { createEnuProjector, type EnuProjector, type FrameOrigin } from '../../geo';
import { vehicleDisplaySize } from '../../scene';
import { sampleTerrainHeight } from '../../terrain/workerSafe';
import type { VideoSource } from '../../video';
import type { ModelAsset } from '../../layers';
import type { Confirm } from '../dialogs/useConfirmation';
import type { FallbackSources } from '../readout/useNoTerrainFallback';
import type { TerrainLayer } from '../terrainLayer';
import { applyDemoProvider, demoSelection, matchDemo, type DemoMatches } from './demoProviders';
import { useVehicleEdits, type VehicleEdits } from './useVehicleEdits';
import { DEFAULT_DISPLAY, runtimeState, type VehicleDisplay, type VehicleScene } from './vehicleScene';

export interface VehiclesInputs {
  project: Pick<ProjectRow, 'id' | 'name' | 'description'>;
  scene: VehicleScene | null;
  /** The first terrain: the vehicles' frame and seabed. */
  primary: Pick<TerrainLayer, 'id' | 'origin' | 'mesh'> | null;
  activeTerrain: Pick<TerrainLayer, 'origin'> | null;
  /** The demo's clock starts here. */
  mountedAt: number;
  confirm: Confirm;
  afficher: (text: string) => void;
  /** The link and clock the runtimes use; the host's by default. */
  managerOptions?: VehicleManagerOptions;
  /** The project's model assets and the window's one loader, for the vehicles that wear one. */
  models?: VehicleModels;
}

/** Marked when a vehicle puts on a model of the project (tests and benches wait for it). */
export const VEHICLE_MODEL_MARK = 'vehicle-model-worn';

export interface VehicleModels {
  assets: readonly ModelAsset[];
  loadAssetOnce(asset: ModelAsset): Promise<void>;
}

export interface WindowVehicles extends VehicleEdits {
  manager: VehicleManager;
  /** The selected vehicle's runtime, else the bootstrap one. */
  runtime: VehicleRuntime;
  /** The selected vehicle's transport, else the built-in one. */
  transport: UdpTransport;
  vehicles: readonly Vehicle[];
  selectedVehicleId: string;
  onSelectedVehicleIdChange: (id: string) => void;
  display: VehicleDisplay;
  onDisplayChange: (change: Partial<VehicleDisplay>) => void;
  onClearTrail: () => void;
  onFocusVehicle: () => void;
  defaultTestPosition: FrameOrigin | null;
  fleet: readonly FleetEntry[];
  projetId: string;
  cameraConfigs: ReadonlyMap<string, CameraConfig>;
  /** The selected vehicle's camera, once loaded. */
  cameraConfig: CameraConfig | null;
  onSaveCameraConfig: (camera: CameraConfig) => Promise<void>;
  videoSource: VideoSource | null;
  setVideoSource: (source: VideoSource | null) => void;
  /** A vehicle's current state, replayed or live. */
  stateOf: (vehicleId: string) => VehicleState | null;
  /** The listed vehicles' states in the scene, hidden ones included, for the no-terrain frame. */
  fallbackSources: FallbackSources | null;
  /** A step the unmount awaits before it disposes of the runtimes. */
  setLeaveStep: (step: (() => Promise<void>) | null) => void;
  /** Another such step, awaited beside it; the answer takes it back. */
  addLeaveStep: (step: () => Promise<void>) => () => void;
  /** The primary terrain's projector and seabed height, read when called. */
  primaryProjector: () => EnuProjector | null;
  primaryHeight: (x: number, z: number) => number | null;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The project window's vehicles: their runtimes, wirings, scene entries, cameras and edits. */
export function useVehicles(inputs: VehiclesInputs): WindowVehicles {
  const { project, scene, primary, activeTerrain, mountedAt, afficher } = inputs;
  const projectId = project.id;
  const isDemo = isMonitoringDemo(project);

  // Both providers read the primary terrain when called, so a terrain arriving later is seen.
  const primaryRef = useRef(primary);
  primaryRef.current = primary;
  const projector = useRef<{ origin: FrameOrigin; projector: EnuProjector } | null>(null);
  const [{ manager, bootstrap, projectorOfPrimary, heightOfPrimary }] = useState(() => {
    const projectorOfPrimary = () => {
      const origin = primaryRef.current?.origin;
      if (!origin) return null;
      if (projector.current?.origin !== origin) projector.current = { origin, projector: createEnuProjector(origin) };
      return projector.current.projector;
    };
    const heightOfPrimary = (x: number, z: number) => (primaryRef.current ? sampleTerrainHeight(primaryRef.current.mesh.heightGrid, x, z) : null);
    const made = new VehicleManager(projectorOfPrimary, heightOfPrimary, inputs.managerOptions);
    const first: Vehicle = {
      id: DEFAULT_VEHICLE_ID, projectId, name: BOOTSTRAP_VEHICLE_NAME, type: 'rov', modelAssetId: null, color: VEHICLE_COLORS[0],
      createdAt: new Date().toISOString(), updatedAt: new Date().toISOString(),
    };
    return { manager: made, bootstrap: made.addVehicle(first), projectorOfPrimary, heightOfPrimary };
  });

  const [vehicles, setVehicles] = useState<readonly Vehicle[]>([]);
  const [selectedId, setSelectedId] = useState<string>(DEFAULT_VEHICLE_ID);
  const [wirings, setWirings] = useState<ReadonlyMap<string, TelemetryWiring>>(new Map());
  const [cameras, setCameras] = useState<ReadonlyMap<string, CameraConfig>>(new Map());
  const [display, setDisplay] = useState<VehicleDisplay>(DEFAULT_DISPLAY);
  const [videoSource, setVideoSource] = useState<VideoSource | null>(null);
  // The manager's map is not state: its size tells the memos below a runtime came or went.
  const [runtimeCount, setRuntimeCount] = useState(1);

  const live = useRef({ vehicles, wirings, selectedId, scene, mounted: true });
  live.current = { ...live.current, vehicles, wirings, selectedId, scene };
  useEffect(() => {
    live.current.mounted = true;
    return () => {
      live.current.mounted = false;
    };
  }, []);

  // The list is read once the scene is ready, once per window.
  const listAsked = useRef(false);
  useEffect(() => {
    if (!scene || listAsked.current) return;
    listAsked.current = true;
    ensureBootstrapVehicle(projectId).then(
      (list) => {
        if (live.current.mounted) setVehicles(list);
      },
      (error: unknown) => {
        console.error("Couldn't load the vehicles", error);
        if (live.current.mounted) afficher(`Couldn't load the vehicles · ${messageOf(error)}`);
      },
    );
  }, [scene, projectId, afficher]);

  // The demo's vehicles are matched once, when the list is first non-empty; the selection follows once.
  const demo = useRef<DemoMatches | null>(null);
  useEffect(() => {
    if (vehicles.length === 0) return;
    if (isDemo && demo.current === null) {
      const matches = matchDemo(vehicles);
      demo.current = matches;
      for (const vehicle of vehicles) {
        const runtime = manager.getRuntime(vehicle.id);
        if (runtime) applyDemoProvider(runtime, vehicle, matches, mountedAt);
      }
      const chosen = demoSelection(vehicles, matches);
      if (chosen !== null) {
        setSelectedId(chosen);
        return;
      }
    }
    if (!vehicles.some((vehicle) => vehicle.id === live.current.selectedId)) setSelectedId(vehicles[0].id);
  }, [vehicles, isDemo, manager, mountedAt]);

  // Each listed vehicle's wiring, then its runtime. A failure waits for the next list change.
  const reading = useRef(new Set<string>());
  const failedUnder = useRef(new Map<string, readonly Vehicle[]>());
  const ensureRuntime = useCallback(
    (vehicle: Vehicle, wiring: TelemetryWiring) => {
      if (manager.getRuntime(vehicle.id)) return;
      const runtime = manager.addVehicle(vehicle, wiring);
      if (demo.current) applyDemoProvider(runtime, vehicle, demo.current, mountedAt);
      setRuntimeCount(manager.getVehicleIds().length);
    },
    [manager, mountedAt],
  );
  useEffect(() => {
    vehicles.forEach((vehicle, index) => {
      const id = vehicle.id;
      // A transport saved by the user also makes the wiring known.
      const known = wirings.get(id);
      if (known) return ensureRuntime(vehicle, known);
      if (reading.current.has(id) || failedUnder.current.get(id) === vehicles) return;
      reading.current.add(id);
      ensureTelemetryWiring(vehicle, index).then(
        (wiring) => {
          reading.current.delete(id);
          if (!live.current.mounted || !live.current.vehicles.some((v) => v.id === id)) return;
          ensureRuntime(vehicle, wiring);
          // A transport the user saved meanwhile stays.
          setWirings((map) => (map.has(id) ? map : new Map(map).set(id, wiring)));
        },
        (error: unknown) => {
          reading.current.delete(id);
          // A vehicle deleted during its read is no failure to tell.
          if (!live.current.mounted || !live.current.vehicles.some((v) => v.id === id)) return;
          failedUnder.current.set(id, live.current.vehicles);
          console.error(`Couldn't set up the vehicle ${vehicle.name}`, error);
          afficher(`Couldn't set up the vehicle ${vehicle.name} · ${messageOf(error)}`);
        },
      );
    });
  }, [vehicles, wirings, ensureRuntime, afficher]);

  // Camera configurations, loaded once per vehicle.
  const cameraLoading = useRef(new Set<string>());
  const cameraFailedUnder = useRef(new Map<string, readonly Vehicle[]>());
  const camerasRef = useRef(cameras);
  camerasRef.current = cameras;
  useEffect(() => {
    for (const vehicle of vehicles) {
      const id = vehicle.id;
      if (camerasRef.current.has(id) || cameraLoading.current.has(id) || cameraFailedUnder.current.get(id) === vehicles) continue;
      cameraLoading.current.add(id);
      loadCameraConfig(id).then(
        (camera) => {
          cameraLoading.current.delete(id);
          if (!live.current.mounted || !live.current.vehicles.some((v) => v.id === id)) return;
          setCameras((known) => (known.has(id) ? known : new Map(known).set(id, camera)));
        },
        (error: unknown) => {
          cameraLoading.current.delete(id);
          if (!live.current.mounted) return;
          cameraFailedUnder.current.set(id, live.current.vehicles);
          console.error(`Couldn't load the camera setup of ${vehicle.name}`, error);
          afficher(`Couldn't load the camera setup of ${vehicle.name} · ${messageOf(error)}`);
        },
      );
    }
  }, [vehicles, afficher]);

  // A loaded camera tells the scene whether its coverage shows, once per scene.
  const forwarded = useRef(new WeakMap<object, Set<string>>());
  useEffect(() => {
    if (!scene) return;
    let told = forwarded.current.get(scene);
    if (!told) forwarded.current.set(scene, (told = new Set()));
    for (const [id, camera] of cameras) {
      if (told.has(id)) continue;
      told.add(id);
      scene.setCoverageVisible(id, camera.coverageVisible);
    }
  }, [scene, cameras]);

  // Scene entries: the bootstrap vehicle's from the start, any other once its runtime exists.
  const providers = useRef(new WeakMap<VehicleRuntime, () => VehicleState | null>());
  const providerOf = useCallback((runtime: VehicleRuntime) => {
    let provider = providers.current.get(runtime);
    if (!provider) providers.current.set(runtime, (provider = () => runtimeState(runtime)));
    return provider;
  }, []);
  const entries = useMemo(() => {
    const list: { id: string; type: Vehicle['type']; color: string | null }[] = [];
    const listedDefault = vehicles.find((vehicle) => vehicle.id === DEFAULT_VEHICLE_ID);
    if (manager.getRuntime(DEFAULT_VEHICLE_ID)) list.push({ id: DEFAULT_VEHICLE_ID, type: listedDefault?.type ?? 'rov', color: listedDefault?.color ?? null });
    for (const vehicle of vehicles) {
      if (vehicle.id === DEFAULT_VEHICLE_ID || !wirings.has(vehicle.id) || !manager.getRuntime(vehicle.id)) continue;
      list.push({ id: vehicle.id, type: vehicle.type, color: vehicle.color });
    }
    return list;
  }, [vehicles, wirings, manager, runtimeCount]);
  const layerId = primary?.id ?? null;
  useEffect(() => {
    if (!scene) return;
    for (const entry of entries) {
      const runtime = manager.getRuntime(entry.id);
      if (!runtime) continue;
      scene.addVehicleRenderEntry(entry.id, entry.type);
      scene.setVehicleLayer(entry.id, layerId);
      scene.setVehicleStateProvider(entry.id, providerOf(runtime));
    }
  }, [scene, entries, layerId, manager, providerOf]);

  // Each drawn vehicle wears its saved model once the file is parsed, else its type's built-in one.
  const models = inputs.models;
  const worn = useRef(new WeakMap<object, Map<string, string>>());
  useEffect(() => {
    if (!scene) return;
    let told = worn.current.get(scene);
    if (!told) worn.current.set(scene, (told = new Map()));
    for (const entry of entries) {
      const vehicle = vehicles.find((v) => v.id === entry.id);
      const asset = vehicle?.modelAssetId ? models?.assets.find((a) => a.id === vehicle.modelAssetId) : undefined;
      const key = `${asset?.id ?? ''}|${entry.type}`;
      if (told.get(entry.id) === key) continue;
      told.set(entry.id, key);
      if (!asset || !models) {
        scene.setVehicleModel(entry.id, null, entry.type);
        continue;
      }
      const wearing = told;
      models.loadAssetOnce(asset).then(
        () => {
          if (wearing.get(entry.id) !== key) return;
          scene.setVehicleModel(entry.id, asset.id, entry.type);
          performance.mark(VEHICLE_MODEL_MARK, { detail: { vehicleId: entry.id, assetId: asset.id } });
        },
        (error: unknown) => console.error(`Failed to load model asset "${asset.name}" for vehicle "${vehicle?.name ?? entry.id}":`, error),
      );
    }
  }, [scene, entries, vehicles, models]);

  // The display settings belong to the selected vehicle; its size alone takes the multiplier.
  useEffect(() => {
    if (!scene) return;
    for (const entry of entries) {
      const multiplier = entry.id === selectedId ? display.sizeMultiplier : 1;
      scene.setVehicleDisplaySize(entry.id, vehicleDisplaySize(entry.type) * multiplier);
      if (entry.color !== null) scene.setCoverageColor(entry.id, entry.color);
    }
    scene.setVehicleVisible(selectedId, display.visible);
    scene.setVehicleTrailVisible(selectedId, display.trailVisible);
    scene.setFollowVehicle(display.follow ? selectedId : null);
  }, [scene, entries, selectedId, display]);

  // Leaving the window takes every demo provider away and stops every runtime, once the leave
  // step (the recordings' save) is through.
  const leaveStep = useRef<(() => Promise<void>) | null>(null);
  const setLeaveStep = useCallback((step: (() => Promise<void>) | null) => {
    leaveStep.current = step;
  }, []);
  const otherSteps = useRef(new Set<() => Promise<void>>());
  const addLeaveStep = useCallback((step: () => Promise<void>) => {
    const own = () => step();
    otherSteps.current.add(own);
    return () => void otherSteps.current.delete(own);
  }, []);
  useEffect(
    () => () => {
      const dispose = () => {
        for (const id of manager.getVehicleIds()) manager.getRuntime(id)?.telemetrySource.setDemoProvider(null);
        manager.dispose();
      };
      const steps = [leaveStep.current, ...otherSteps.current].filter((step): step is () => Promise<void> => step !== null);
      if (steps.length === 0) return dispose();
      void Promise.allSettled(steps.map((step) => step())).finally(dispose);
    },
    [manager],
  );

  const edits = useVehicleEdits({
    projectId,
    manager,
    live,
    setVehicles,
    setSelectedId,
    setWirings,
    setCameras,
    confirm: inputs.confirm,
    afficher,
  });

  const onSaveCameraConfig = useCallback(
    async (camera: CameraConfig) => {
      // The panel keeps what the user set, saved or not.
      setCameras((known) => new Map(known).set(camera.vehicleId, camera));
      try {
        await saveCameraConfig(camera);
      } catch (error) {
        console.error("Couldn't save the camera setup", error);
        afficher(`Couldn't save the camera setup · ${messageOf(error)}`);
      } finally {
        live.current.scene?.setCoverageVisible(camera.vehicleId, camera.coverageVisible);
      }
    },
    [afficher],
  );

  const fleet = useMemo(
    () => fleetEntries(vehicles, (id) => manager.getRuntime(id), wirings, cameras),
    [vehicles, manager, wirings, cameras, runtimeCount],
  );
  const stateOf = useCallback((id: string) => {
    const runtime = manager.getRuntime(id);
    return runtime ? runtimeState(runtime) : null;
  }, [manager]);
  const fallbackSources = useMemo<FallbackSources | null>(
    () =>
      scene && {
        etats: () => {
          const states = scene.lireEtatsEngins(true);
          return live.current.vehicles.map((vehicle) => states.get(vehicle.id));
        },
      },
    [scene],
  );

  const onDisplayChange = useCallback((change: Partial<VehicleDisplay>) => setDisplay((now) => ({ ...now, ...change })), []);
  const onClearTrail = useCallback(() => live.current.scene?.clearVehicleTrail(live.current.selectedId), []);
  const onFocusVehicle = useCallback(() => live.current.scene?.focusVehicle(live.current.selectedId), []);

  const selectedWiring = wirings.get(selectedId);
  return {
    manager,
    runtime: manager.getRuntime(selectedId) ?? bootstrap,
    transport: selectedWiring ? selectedWiring.transport : { ...STAND_IN_TRANSPORT },
    vehicles,
    selectedVehicleId: selectedId,
    onSelectedVehicleIdChange: setSelectedId,
    display,
    onDisplayChange,
    onClearTrail,
    onFocusVehicle,
    defaultTestPosition: activeTerrain?.origin ?? null,
    fleet,
    projetId: projectId,
    cameraConfigs: cameras,
    cameraConfig: cameras.get(selectedId) ?? null,
    onSaveCameraConfig,
    videoSource,
    setVideoSource,
    stateOf,
    fallbackSources,
    setLeaveStep,
    addLeaveStep,
    primaryProjector: projectorOfPrimary,
    primaryHeight: heightOfPrimary,
    ...edits,
  };
}
