import type { ReactNode } from 'react';
import type { HeightGrid } from '../../terrain/workerSafe';
import type { TelemetrySource } from '../telemetry/telemetrySource';
import type { FleetEntry } from '../vehicles/fleetEntry';
import type { UdpTransport, Vehicle } from '../vehicles/vehicleTypes';
import type { SeabedProjector } from './instruments';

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

export interface RovPanelProps {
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
  // The broadcaster, camera setup, model assets and vehicle edits join here with their folds.
}
