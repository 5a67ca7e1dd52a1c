import { isLinkOn, type TelemetrySource } from './telemetrySource';

export const LINKS_ON_KEY_PREFIX = 'velmora.liaisons.';

/** The vehicles of a project window, as the links list and the restart notice see them. */
export interface FleetLinks {
  getVehicleIds(): string[];
  getRuntime(id: string): { telemetrySource: TelemetrySource } | undefined;
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem' | 'removeItem'>;

function defaultStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The ids stored for the project; unreadable storage or anything but a JSON array is an empty list. */
export function readLinksOn(projectId: string, storage: Storage | null = defaultStorage()): string[] {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(LINKS_ON_KEY_PREFIX + projectId) ?? '[]');
    if (!Array.isArray(parsed)) return [];
    return [...new Set(parsed.filter((id): id is string => typeof id === 'string'))];
  } catch {
    return [];
  }
}

/** The fleet's vehicles whose link is on, leaving out demonstrations. */
export function linksOnIds(fleet: FleetLinks): string[] {
  const ids = fleet.getVehicleIds().filter((id) => {
    const source = fleet.getRuntime(id)?.telemetrySource;
    return source !== undefined && !source.isDemo() && isLinkOn(source.getConnectionStatus());
  });
  return [...new Set(ids)];
}

/** Stores the links that are on now; an empty list removes the key. A failing storage is ignored. */
export function saveLinksOn(projectId: string, fleet: FleetLinks, storage: Storage | null = defaultStorage()): void {
  const ids = linksOnIds(fleet);
  try {
    if (ids.length === 0) storage?.removeItem(LINKS_ON_KEY_PREFIX + projectId);
    else storage?.setItem(LINKS_ON_KEY_PREFIX + projectId, JSON.stringify(ids));
  } catch {
    // Full or refused storage: the list is only a convenience for the next opening.
  }
}
