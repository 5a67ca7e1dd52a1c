import type { EnuProjector } from '../../geo';
import { normalizeDegrees } from '../nmea/fields';
import { buildRoute, pointAlongRoute, routeLength, simulatorDepth, type Route, type SampleHeight } from './route';
import { pvlmSentence } from './pvlmOut';
import type { SimulatorConfig } from './simulatorConfig';
import { tickIntervalMs } from './tickInterval';

export const NO_TERRAIN_TEXT = 'No terrain loaded to derive a geographic origin from.';
export const KNOTS_PER_METRE_PER_SECOND = 1.9438445;
const PITCH_LOOKAHEAD_M = 2;

export interface SimulatorTick {
  lat: number;
  lon: number;
  depth: number;
  headingDeg: number;
  pitchDeg: number;
  distanceMeters: number;
}

export type SendText = (host: string, port: number, text: string) => Promise<void>;

function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  return error instanceof Error ? error.message : String(error);
}

/** Drives a synthetic vehicle along a route over the terrain, sending one PVLM sentence a step. */
export class TelemetrySimulator {
  private config: SimulatorConfig | null = null;
  private route: Route | null = null;
  private distanceMeters = 0;
  private direction: 1 | -1 = 1;
  private seq = 0;
  private lastTick: SimulatorTick | null = null;
  private lastError: string | null = null;
  private timer: ReturnType<typeof setInterval> | null = null;

  constructor(
    private readonly getProjector: () => EnuProjector | null,
    private readonly sampleHeight: SampleHeight,
    private readonly send: SendText,
  ) {}

  start(config: SimulatorConfig): void {
    this.stop();
    this.config = config;
    this.route = buildRoute(config.route);
    this.distanceMeters = 0;
    this.direction = 1;
    this.seq = 0;
    this.lastError = null;
    void this.step();
    // Ticks are not awaited: a slow send may overlap the next one.
    this.timer = setInterval(() => void this.step(), tickIntervalMs(config.sendRateHz));
  }

  stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  isRunning(): boolean {
    return this.timer !== null;
  }

  getLastTick(): SimulatorTick | null {
    return this.lastTick;
  }

  getLastError(): string | null {
    return this.lastError;
  }

  getRoute(): Route | null {
    return this.route;
  }

  private pitchAt(x: number, z: number, headingDeg: number): number {
    if (this.config!.depthMode.kind === 'constant-depth') return 0;
    const h0 = this.sampleHeight(x, z);
    const a = (headingDeg * Math.PI) / 180;
    // Heading is clockwise from north; north is −z.
    const h1 = this.sampleHeight(x + PITCH_LOOKAHEAD_M * Math.sin(a), z - PITCH_LOOKAHEAD_M * Math.cos(a));
    if (h0 === null || h1 === null) return 0;
    return (Math.atan((h1 - h0) / PITCH_LOOKAHEAD_M) * 180) / Math.PI;
  }

  private advance(): void {
    const { waypoints, closed } = this.route!;
    const rate = Math.max(this.config!.sendRateHz, 0.001);
    const step = this.config!.speedMetersPerSecond / rate;
    if (closed) {
      this.distanceMeters += step;
      return;
    }
    const total = routeLength(waypoints, false);
    let d = this.distanceMeters + this.direction * step;
    if (d > total) {
      d = total - (d - total);
      this.direction = -1;
    } else if (d < 0) {
      d = -d;
      this.direction = 1;
    }
    this.distanceMeters = Math.min(Math.max(d, 0), total);
  }

  /** One step; exposed for tests and for the timer alike. */
  async step(): Promise<void> {
    const config = this.config;
    const route = this.route;
    if (!config || !route) return;
    const projector = this.getProjector();
    if (!projector) {
      this.lastError = NO_TERRAIN_TEXT;
      return;
    }
    const along = pointAlongRoute(route.waypoints, route.closed, this.distanceMeters);
    // Driven back along an open route, the vehicle faces against the segment.
    const point = along && this.direction < 0 ? { ...along, headingDeg: normalizeDegrees(along.headingDeg + 180) } : along;
    const depth = point ? simulatorDepth(point.x, point.z, config.depthMode, this.sampleHeight) : 0;
    const pitchDeg = point ? this.pitchAt(point.x, point.z, point.headingDeg) : 0;
    this.advance();
    if (!point) return;
    const geo = projector.toGeodetic(point.x, -point.z, -depth);
    const sentence = pvlmSentence({
      seq: this.seq++,
      lat: geo.lat,
      lon: geo.lon,
      // What the projector makes of the point, not the pose: the frame's origin need not be at sea level.
      depth: -geo.elevation,
      headingDeg: point.headingDeg,
      pitchDeg,
      rollDeg: 0,
      speedKn: config.speedMetersPerSecond * KNOTS_PER_METRE_PER_SECOND,
    });
    this.lastTick = { lat: geo.lat, lon: geo.lon, depth, headingDeg: point.headingDeg, pitchDeg, distanceMeters: this.distanceMeters };
    try {
      await this.send(config.targetHost, config.targetPort, sentence);
      this.lastError = null;
    } catch (error) {
      this.lastError = failureText(error);
    }
  }
}
