import type { VideoSource } from '../../video';
import type { PanelFleetEntry } from './types';

export type TickColumn = 'trace' | 'couverture' | 'video';
export type Ticks = Record<TickColumn, boolean>;
/** What the user changed, per vehicle; the rest follows the link. */
export type TickChanges = Record<string, Partial<Ticks>>;

/** The source's own vehicle when it is in the fleet, else the selected one; none without a source. */
export function videoVehicleOf(flotte: readonly PanelFleetEntry[], videoSource: VideoSource | null, selectedVehicleId: string): string | null {
  if (!videoSource) return null;
  const owner = videoSource.vehicleId;
  return owner !== undefined && flotte.some((e) => e.id === owner) ? owner : selectedVehicleId;
}

export function tickable(entry: PanelFleetEntry, coverageOffered: boolean, videoVehicle: string | null): Ticks {
  return { trace: true, couverture: coverageOffered && entry.camera?.enabled === true, video: entry.id === videoVehicle };
}

/** The ticks that take effect: each needs its cell, and video also needs the track. */
export function effectiveTicks(entry: PanelFleetEntry, cells: Ticks, changes: TickChanges): Ticks {
  const byDefault = entry.runtime.telemetrySource.getConnectionStatus() === 'receiving';
  const own = changes[entry.id] ?? {};
  const value = (column: TickColumn) => cells[column] && (own[column] ?? byDefault);
  const trace = value('trace');
  return { trace, couverture: value('couverture'), video: trace && value('video') };
}

/** Ticking video ticks the track; unticking the track unticks video. */
export function changeTick(changes: TickChanges, vehicleId: string, column: TickColumn, on: boolean): TickChanges {
  const own: Partial<Ticks> = { ...changes[vehicleId], [column]: on };
  if (column === 'video' && on) own.trace = true;
  if (column === 'trace' && !on) own.video = false;
  return { ...changes, [vehicleId]: own };
}

/** "Track · coverage · video", first letter capitalised. */
export function recordsText(ticks: Ticks, withVideo: boolean): string {
  const parts = [ticks.trace ? 'track' : null, ticks.couverture ? 'coverage' : null, withVideo ? 'video' : null].filter((p): p is string => p !== null);
  const text = parts.join(' · ');
  return text.charAt(0).toUpperCase() + text.slice(1);
}
