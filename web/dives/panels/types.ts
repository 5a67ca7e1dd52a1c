import type { CameraConfig } from '../../fleet/vehicles/vehicleTypes';
import type { VehicleState } from '../../fleet/vehicleState';
import type { TraceRecorder } from '../recording/TraceRecorder';
import type { Trace, TraceSample } from '../recording/types';
import type { TraceReplayer } from '../replay/TraceReplayer';
import type { StagedVideo } from '../../video';

/** What the panels read of a vehicle's runtime; the fleet's runtimes are of this shape. */
export interface PanelRuntime {
  vehicleId: string;
  telemetrySource: {
    getRenderState: () => VehicleState | null;
    getConnectionStatus: () => string;
  };
  recorder: TraceRecorder;
  replayer: TraceReplayer;
  replayingTraceId: () => string | null;
}

/** One vehicle of the fleet panel, as the window's fleet lists it. */
export interface PanelFleetEntry {
  id: string;
  nom: string;
  couleur: string;
  runtime: PanelRuntime;
  camera: CameraConfig | null;
}

export type SaveRecording = (name: string, samples: TraceSample[], video: StagedVideo | null, vehicleId: string) => Promise<unknown> | unknown;

export type PendingState = 'attente' | 'sauvegarde' | 'echec';

export interface PendingDive {
  id: number;
  vehicleId: string;
  samples: TraceSample[];
  video: StagedVideo | null;
  nom: string;
  etat: PendingState;
  erreur: string | null;
}

export interface PendingTrack {
  vehicleId: string;
  nomEngin: string;
  samples: TraceSample[];
  video: StagedVideo | null;
}

export interface PendingFleetDive {
  id: number;
  pistes: PendingTrack[];
  nom: string;
  nomFige: boolean;
  etat: PendingState;
  erreur: string | null;
}

export type CoverageReason =
  | 'Loading the camera setup'
  | 'No camera on this vehicle: set it in Setup › Camera'
  | 'Not while a track is replayed'
  | 'Needs live navigation data';

export interface CoverageControl {
  disponible: boolean;
  raison: CoverageReason | null;
  enCours: boolean;
  onStart: () => void;
  onStop: () => void;
}

export type { Trace };
