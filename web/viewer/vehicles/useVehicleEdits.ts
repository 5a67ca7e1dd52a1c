import { useCallback, useMemo, type Dispatch, type MutableRefObject, type SetStateAction } from 'react';
import { DEFAULT_VEHICLE_ID, type CameraConfig, type TelemetryWiring, type UdpTransport, type Vehicle, type VehicleManager, type VehicleType } from '../../fleet';
import { createVehicle, deleteVehicle, duplicateVehicle, listVehicles, saveTelemetryWiring, saveVehicle } from '../../fleet/stores';
import { deletionQuestion } from '../dialogs/deletionQuestion';
import type { Confirm } from '../dialogs/useConfirmation';
import type { VehicleScene } from './vehicleScene';

export interface VehicleEdits {
  onAddVehicle: () => Promise<void>;
  onDuplicateVehicle: (id: string) => Promise<void>;
  onRenameVehicle: (id: string, name: string) => Promise<void>;
  onChangeVehicleType: (id: string, type: VehicleType) => Promise<void>;
  onChangeVehicleColor: (id: string, color: string) => Promise<void>;
  /** Saves the vehicle's model (null: the type's built-in one); the scene follows the saved list. */
  onChangeVehicleModel: (id: string, modelAssetId: string | null) => Promise<void>;
  /** Asks first; offered only while more than one vehicle is listed. */
  onDeleteVehicle: (id: string) => void;
  /** The selected vehicle's transport. */
  onSaveTransport: (transport: UdpTransport) => Promise<void>;
  onSaveTransportDe: (vehicleId: string, transport: UdpTransport) => Promise<void>;
}

type MapSetter<T> = Dispatch<SetStateAction<ReadonlyMap<string, T>>>;

export interface VehicleEditInputs {
  projectId: string;
  manager: VehicleManager;
  live: MutableRefObject<{
    vehicles: readonly Vehicle[];
    wirings: ReadonlyMap<string, TelemetryWiring>;
    selectedId: string;
    scene: VehicleScene | null;
    mounted: boolean;
  }>;
  setVehicles: Dispatch<SetStateAction<readonly Vehicle[]>>;
  setSelectedId: Dispatch<SetStateAction<string>>;
  setWirings: MapSetter<TelemetryWiring>;
  setCameras: MapSetter<CameraConfig>;
  confirm: Confirm;
  afficher: (text: string) => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

const without = <T>(map: ReadonlyMap<string, T>, id: string): ReadonlyMap<string, T> => {
  if (!map.has(id)) return map;
  const next = new Map(map);
  next.delete(id);
  return next;
};

/** The vehicle panel's edits: each is saved, and a failure is told and leaves the list as stored. */
export function useVehicleEdits(inputs: VehicleEditInputs): VehicleEdits {
  const { projectId, manager, live, setVehicles, setSelectedId, setWirings, setCameras, confirm, afficher } = inputs;

  const failed = useCallback(
    (action: string, error: unknown) => {
      console.error(`Couldn't ${action}`, error);
      if (live.current.mounted) afficher(`Couldn't ${action} · ${messageOf(error)}`);
    },
    [live, afficher],
  );

  // After a failed write the list follows the database again.
  const reread = useCallback(async () => {
    try {
      const stored = await listVehicles(projectId);
      if (live.current.mounted) setVehicles(stored);
    } catch (error) {
      console.error("Couldn't read the vehicles again", error);
    }
  }, [projectId, live, setVehicles]);

  const appendAndSelect = useCallback(
    (vehicle: Vehicle) => {
      if (!live.current.mounted) return;
      setVehicles((list) => [...list, vehicle]);
      setSelectedId(vehicle.id);
    },
    [live, setVehicles, setSelectedId],
  );

  const onAddVehicle = useCallback(async () => {
    try {
      appendAndSelect(await createVehicle({ projectId, type: 'rov', modelAssetId: null }));
    } catch (error) {
      failed('add the vehicle', error);
    }
  }, [projectId, appendAndSelect, failed]);

  const onDuplicateVehicle = useCallback(
    async (id: string) => {
      const vehicle = live.current.vehicles.find((v) => v.id === id);
      if (!vehicle) return;
      try {
        appendAndSelect(await duplicateVehicle(vehicle));
      } catch (error) {
        failed('duplicate the vehicle', error);
      }
    },
    [live, appendAndSelect, failed],
  );

  const edit = useCallback(
    async (id: string, change: Partial<Pick<Vehicle, 'name' | 'type' | 'color' | 'modelAssetId'>>, action: string) => {
      const vehicle = live.current.vehicles.find((v) => v.id === id);
      if (!vehicle) return;
      const edited: Vehicle = { ...vehicle, ...change };
      setVehicles((list) => list.map((v) => (v.id === id ? edited : v)));
      try {
        await saveVehicle(edited);
      } catch (error) {
        failed(action, error);
        await reread();
      }
    },
    [live, setVehicles, failed, reread],
  );

  const onRenameVehicle = useCallback((id: string, name: string) => edit(id, { name }, 'rename the vehicle'), [edit]);
  const onChangeVehicleType = useCallback((id: string, type: VehicleType) => edit(id, { type }, 'change the vehicle type'), [edit]);
  const onChangeVehicleColor = useCallback((id: string, color: string) => edit(id, { color }, 'change the vehicle colour'), [edit]);
  const onChangeVehicleModel = useCallback(
    (id: string, modelAssetId: string | null) => edit(id, { modelAssetId }, 'change the vehicle model'),
    [edit],
  );

  const remove = useCallback(
    async (id: string) => {
      try {
        await deleteVehicle(id);
      } catch (error) {
        failed('delete the vehicle', error);
        await reread();
        return;
      }
      // Its recording is disposed with the runtime; the recorded rows stay for recovery.
      manager.removeVehicle(id);
      live.current.scene?.removeVehicleRenderEntry(id);
      if (!live.current.mounted) return;
      const others = live.current.vehicles.filter((v) => v.id !== id);
      setVehicles((list) => list.filter((v) => v.id !== id));
      setCameras((known) => without(known, id));
      setWirings((known) => without(known, id));
      if (live.current.selectedId === id) setSelectedId(others[0]?.id ?? DEFAULT_VEHICLE_ID);
    },
    [manager, live, setVehicles, setCameras, setWirings, setSelectedId, failed, reread],
  );

  const onDeleteVehicle = useCallback(
    (id: string) => {
      const list = live.current.vehicles;
      const vehicle = list.find((v) => v.id === id);
      if (!vehicle || list.length <= 1) return;
      const question = deletionQuestion('vehicle', vehicle.name);
      confirm(question.titre, question.message, question.libelle, () => void remove(id));
    },
    [live, confirm, remove],
  );

  const onSaveTransportDe = useCallback(
    async (vehicleId: string, transport: UdpTransport) => {
      // An id such as "default" can name another project's vehicle: only this project's are written.
      if (!live.current.vehicles.some((v) => v.id === vehicleId)) {
        failed('save the link settings', new Error('this vehicle is not in the project'));
        return;
      }
      const known = live.current.wirings.get(vehicleId);
      const simulator = known ? known.simulator : undefined;
      const wiring: TelemetryWiring = {
        vehicleId,
        transport: { kind: 'udp', bindAddress: transport.bindAddress, port: transport.port },
        simulator: simulator ?? null,
        updatedAt: new Date().toISOString(),
      };
      setWirings((map) => new Map(map).set(vehicleId, wiring));
      try {
        const saved = await saveTelemetryWiring({ vehicleId, transport: wiring.transport, simulator });
        if (live.current.mounted) setWirings((map) => (map.get(vehicleId) === wiring ? new Map(map).set(vehicleId, saved) : map));
      } catch (error) {
        failed('save the link settings', error);
      }
    },
    [live, setWirings, failed],
  );

  const onSaveTransport = useCallback((transport: UdpTransport) => onSaveTransportDe(live.current.selectedId, transport), [live, onSaveTransportDe]);

  return useMemo(
    () => ({
      onAddVehicle,
      onDuplicateVehicle,
      onRenameVehicle,
      onChangeVehicleType,
      onChangeVehicleColor,
      onChangeVehicleModel,
      onDeleteVehicle,
      onSaveTransport,
      onSaveTransportDe,
    }),
    [onAddVehicle, onDuplicateVehicle, onRenameVehicle, onChangeVehicleType, onChangeVehicleColor, onChangeVehicleModel, onDeleteVehicle, onSaveTransport, onSaveTransportDe],
  );
}
