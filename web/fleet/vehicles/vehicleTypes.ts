import type { SimulatorConfig } from '../simulator/simulatorConfig';

export type VehicleType = 'rov' | 'vessel';

export interface Vehicle {
  id: string;
  projectId: string;
  name: string;
  type: VehicleType;
  /** A project 3D model drawn instead of the built-in one. */
  modelAssetId: string | null;
  color: string;
  createdAt: string;
  updatedAt: string;
}

export const VEHICLE_TYPE_LABELS: Record<VehicleType, string> = { rov: 'ROV', vessel: 'Vessel' };

/** Handed to new vehicles in turn; the first is also the bootstrap vehicle's. */
export const VEHICLE_COLORS = ['#3b82f6', '#3fb950', '#a855f7', '#22d3ee', '#e5484d', '#f4a83b', '#f0d33c'] as const;

export const DEFAULT_VEHICLE_ID = 'default';
export const BOOTSTRAP_VEHICLE_NAME = 'ROV 1';

export interface UdpTransport {
  kind: 'udp';
  bindAddress: string;
  port: number;
}

export interface TelemetryWiring {
  vehicleId: string;
  transport: UdpTransport;
  simulator: SimulatorConfig | null;
  updatedAt: string;
}

export type CameraPortType = 'flat' | 'dome' | 'none';

/** Metres in the vehicle frame (x starboard, y up, z towards the stern) and degrees. */
export interface MountTransform {
  x: number;
  y: number;
  z: number;
  headingDeg: number;
  pitchDeg: number;
  rollDeg: number;
}

export interface CameraConfig {
  id: string;
  vehicleId: string;
  type: 'camera';
  name: string;
  enabled: boolean;
  focalLengthMm: number;
  sensorWidthMm: number;
  sensorHeightMm: number;
  portType: CameraPortType;
  waterRefractiveIndex: number;
  coverageVisible: boolean;
  fovConeVisible: boolean;
  mountTransform: MountTransform;
  /** Members a newer program stored; written back untouched. */
  [other: string]: unknown;
}
