import type { ReactNode } from 'react';
import type { HeightGrid } from '../../terrain/workerSafe';
import type { NmeaBroadcaster } from '../broadcast/nmeaBroadcaster';
import type { TelemetrySource } from '../telemetry/telemetrySource';
import type { FleetEntry } from '../vehicles/fleetEntry';
import type { CameraConfig, UdpTransport, Vehicle } from '../vehicles/vehicleTypes';
import type { SeabedProjector } from './instruments';
import type { VehicleEditCalls, VehicleModelChoice } from './vehicleEditTypes';

export interface RovDisplay {
  visible: boolean;
  sizeMultiplier: number;
  trailVisible: boolean;
  follow: boolean;
}

/** What a section the window fills is told. */
export interface SectionContext {
  /** The panel is open and the section's tab shows. */
  ouvert: boolean;
  /** The coverage summary, when the window gives its calls. */
  resume: string | null;
  /** The Video fold's summary, reported by its content. */
  onResume: (text: string) => void;
}

export type Section = (context: SectionContext) => ReactNode;

/** The sections of other features, filled by the window that holds their data; a missing one is left out. */
export interface RovSections {
  enregistrement?: Section;
  couverture?: Section;
  pistes?: Section;
  video?: Section;
}

/** The vehicle edits are optional as a set: the Library's "Vehicles" shows once all are given. */
export interface RovPanelProps extends Partial<VehicleEditCalls> {
  open: boolean;
  navigationService: TelemetrySource;
  transport: UdpTransport;
  onSaveTransport: (transport: UdpTransport) => Promise<void> | void;
  terrain: { heightGrid: HeightGrid } | null;
  projector: SeabedProjector | null;
  vehicles: readonly Vehicle[];
  selectedVehicleId: string;
  onSelectedVehicleIdChange: (id: string) => void;
  display: RovDisplay;
  onDisplayChange: (change: Partial<RovDisplay>) => void;
  onClearTrail: () => void;
  defaultTestPosition: { lat: number; lon: number } | null;
  onFocusVehicle: () => void;
  /** The ride-along view; the switch is left out without it. */
  onSimulation?: () => void;
  veille?: boolean;
  veilleVoulue?: boolean;
  onVeilleChange?: (on: boolean) => void;
  tableauRelnav?: boolean;
  onTableauRelnav?: (on: boolean) => void;
  onClose: () => void;
  flotte: readonly FleetEntry[];
  projetId: string;
  onSaveTransportDe: (vehicleId: string, transport: UdpTransport) => Promise<void> | void;
  sections?: RovSections;
  /** The coverage summary's calls; without them there is no summary. */
  prochainSeqCouverture?: (vehicleId: string) => Promise<number>;
  resumeCouverture?: (vehicleId: string) => Promise<string>;
  coverageRecording?: boolean;
  /** The selected vehicle's broadcaster; the Broadcast fold shows with it. */
  broadcaster?: NmeaBroadcaster;
  /** The selected vehicle's camera (null while it loads); the Camera fold shows with its save. */
  cameraConfig?: CameraConfig | null;
  onSaveCameraConfig?: (camera: CameraConfig) => void;
  /** The project's models a vehicle can wear. */
  modelAssets?: readonly VehicleModelChoice[];
}
