import type { VehicleType } from '../vehicles/vehicleTypes';

/** A project model a vehicle can wear. */
export interface VehicleModelChoice {
  id: string;
  name: string;
}

/** The window's edits of the project's vehicles; the deletion asks first. */
export interface VehicleEditCalls {
  onAddVehicle: () => void;
  onRenameVehicle: (id: string, name: string) => void;
  onChangeVehicleType: (id: string, type: VehicleType) => void;
  onChangeVehicleModel: (id: string, modelAssetId: string | null) => void;
  onChangeVehicleColor: (id: string, color: string) => void;
  onDuplicateVehicle: (id: string) => void;
  onDeleteVehicle: (id: string) => void;
}

/** The edits when the window gave every one of them, else null. */
export function vehicleEditsOf(props: Partial<VehicleEditCalls>): VehicleEditCalls | null {
  const { onAddVehicle, onRenameVehicle, onChangeVehicleType, onChangeVehicleModel, onChangeVehicleColor, onDuplicateVehicle, onDeleteVehicle } = props;
  if (!onAddVehicle || !onRenameVehicle || !onChangeVehicleType || !onChangeVehicleModel || !onChangeVehicleColor || !onDuplicateVehicle || !onDeleteVehicle) return null;
  return { onAddVehicle, onRenameVehicle, onChangeVehicleType, onChangeVehicleModel, onChangeVehicleColor, onDuplicateVehicle, onDeleteVehicle };
}
