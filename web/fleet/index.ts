export type { VehicleState } from "./vehicleState";
