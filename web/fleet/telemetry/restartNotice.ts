import type { UdpTransport } from '../vehicles/vehicleTypes';
import { readLinksOn, saveLinksOn, type FleetLinks } from './linksOn';
import { isLinkOn } from './telemetrySource';

export const RESTART_POLL_MS = 1000;

export interface RestartNoticeView {
  text: string;
  restartLabel: 'Restart it' | 'Restart them';
  notNowLabel: 'Not now';
  vehicleIds: string[];
}

export interface RestartNoticeOptions {
  projectId: string;
  fleet: FleetLinks;
  /** The vehicle's saved transport. */
  transportOf: (vehicleId: string) => Promise<UdpTransport>;
  storage?: Parameters<typeof readLinksOn>[1];
}

/**
 * Offers to restart the links that were on when the project was last closed. Read once per
 * project window; polled every second until answered, then hidden for that window.
 */
export class RestartNotice {
  private pending: string[];
  private offered: string[] = [];
  private hidden = false;
  private timer: ReturnType<typeof setInterval> | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly options: RestartNoticeOptions) {
    this.pending = readLinksOn(options.projectId, options.storage);
    this.poll();
    if (this.pending.length > 0) this.timer = setInterval(() => this.poll(), RESTART_POLL_MS);
  }

  getView(): RestartNoticeView | null {
    const n = this.offered.length;
    if (this.hidden || n === 0) return null;
    return {
      text: n === 1 ? '1 link was on when this project was closed.' : `${n} links were on when this project was closed.`,
      restartLabel: n === 1 ? 'Restart it' : 'Restart them',
      notNowLabel: 'Not now',
      vehicleIds: [...this.offered],
    };
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Starts each offered link with its saved transport; one that fails is skipped. */
  async restart(): Promise<void> {
    const ids = [...this.offered];
    this.hide();
    for (const id of ids) {
      try {
        const transport = await this.options.transportOf(id);
        await this.options.fleet.getRuntime(id)?.telemetrySource.start(transport.bindAddress, transport.port);
      } catch {
        // The link panels show the failure on that vehicle's source.
      }
    }
    saveLinksOn(this.options.projectId, this.options.fleet, this.options.storage);
  }

  /** Forgets the old list: only the links on now are kept. */
  notNow(): void {
    this.hide();
    saveLinksOn(this.options.projectId, this.options.fleet, this.options.storage);
  }

  dispose(): void {
    this.stopPolling();
    this.listeners.clear();
  }

  private stopPolling(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  private linkOn(id: string): boolean {
    const source = this.options.fleet.getRuntime(id)?.telemetrySource;
    return source !== undefined && isLinkOn(source.getConnectionStatus());
  }

  private poll(): void {
    if (this.hidden) return;
    this.pending = this.pending.filter((id) => !this.linkOn(id));
    const fleet = new Set(this.options.fleet.getVehicleIds());
    const offered = this.pending.filter((id) => fleet.has(id) && this.options.fleet.getRuntime(id)?.telemetrySource.isDemo() === false);
    const changed = offered.join('\n') !== this.offered.join('\n');
    this.offered = offered;
    if (changed) this.notify();
  }

  private hide(): void {
    this.hidden = true;
    this.stopPolling();
    this.notify();
  }

  private notify(): void {
    for (const listener of this.listeners) listener();
  }
}
