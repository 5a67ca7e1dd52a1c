import { CoverageRecorder } from '../../dives/coverage';
import { TraceRecorder, type Trace } from '../../dives/recording';
import { TraceReplayer } from '../../dives/replay';
import type { EnuProjector } from '../../geo';
import { NmeaBroadcaster } from '../broadcast/nmeaBroadcaster';
import type { SampleHeight } from '../simulator/route';
import { TelemetrySimulator } from '../simulator/telemetrySimulator';
import type { UdpLink } from '../udp/udpCommands';
import type { TelemetryWiring } from '../vehicles/vehicleTypes';
import type { VehicleState } from '../vehicleState';
import { TelemetrySource } from './telemetrySource';

/** Everything that draws, measures or broadcasts a vehicle reads `drawnState`, so no two places
 * can disagree on whether it replays a track. */
export interface VehicleRuntime {
  vehicleId: string;
  telemetrySource: TelemetrySource;
  simulator: TelemetrySimulator;
  broadcaster: NmeaBroadcaster;
  /** Checkpoints only when the vehicle came with its project. */
  recorder: TraceRecorder;
  /** Its providers are given by the project window, which knows the terrain and the camera. */
  coverageRecorder: CoverageRecorder;
  replayer: TraceReplayer;
  /** Loads and plays the track, and marks the vehicle as replaying it. */
  replayTrack: (trace: Trace) => void;
  /** Stops the replayer and clears the mark. */
  stopReplay: () => void;
  /** The replayed track's id; it stays set at the end, the vehicle holding its last position. */
  replayingTraceId: () => string | null;
  /** The replayer's state while marked, else the telemetry source's. */
  drawnState: () => VehicleState | null;
}

export interface VehicleManagerOptions {
  link?: UdpLink;
  now?: () => number;
}

/** The runtimes of one project window's vehicles. */
export class VehicleManager {
  private readonly runtimes = new Map<string, VehicleRuntime>();

  constructor(
    private readonly getProjector: () => EnuProjector | null,
    private readonly sampleHeight: SampleHeight,
    private readonly options: VehicleManagerOptions = {},
  ) {}

  /** The wiring is not applied: a link starts when a panel or the restart notice asks. */
  addVehicle(vehicle: { id: string; projectId?: string | null }, _wiring?: TelemetryWiring | null): VehicleRuntime {
    if (this.runtimes.has(vehicle.id)) throw new Error(`VehicleManager.addVehicle: vehicle "${vehicle.id}" already exists.`);
    const telemetrySource = new TelemetrySource(vehicle.id, this.options);
    const send = (host: string, port: number, text: string) => telemetrySource.sendRaw(host, port, text);
    const replayer = new TraceReplayer(vehicle.id, this.options.now);
    let replayingId: string | null = null;
    const drawnState = (): VehicleState | null =>
      replayingId !== null ? replayer.getRenderState() : telemetrySource.getRenderState();
    const runtime: VehicleRuntime = {
      vehicleId: vehicle.id,
      telemetrySource,
      simulator: new TelemetrySimulator(this.getProjector, this.sampleHeight, send),
      broadcaster: new NmeaBroadcaster(drawnState, send, this.options.now),
      recorder: new TraceRecorder(vehicle.projectId ? { projectId: vehicle.projectId, vehicleId: vehicle.id } : null),
      coverageRecorder: new CoverageRecorder(),
      replayer,
      replayTrack: (trace) => {
        replayer.loadTrace(trace);
        replayer.play();
        replayingId = trace.id;
      },
      stopReplay: () => {
        replayer.stop();
        replayingId = null;
      },
      replayingTraceId: () => replayingId,
      drawnState,
    };
    this.runtimes.set(vehicle.id, runtime);
    return runtime;
  }

  getRuntime(id: string): VehicleRuntime | undefined {
    return this.runtimes.get(id);
  }

  getVehicleIds(): string[] {
    return [...this.runtimes.keys()];
  }

  removeVehicle(id: string): void {
    const runtime = this.runtimes.get(id);
    if (!runtime) return;
    stopRuntime(runtime);
    this.runtimes.delete(id);
  }

  /** Stops every runtime; the map stays as it is. */
  dispose(): void {
    for (const runtime of this.runtimes.values()) stopRuntime(runtime);
  }
}

function stopRuntime(runtime: VehicleRuntime): void {
  runtime.simulator.stop();
  runtime.broadcaster.stop();
  runtime.replayer.dispose();
  runtime.recorder.dispose();
  runtime.coverageRecorder.dispose();
  runtime.telemetrySource.dispose();
}
