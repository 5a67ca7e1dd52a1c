import { invoke } from '../../../shell';

export type LocateReason = 'hors-ligne' | 'delai' | 'indisponible' | 'illisible' | 'refus' | 'annule';

export class ErreurLocalisation extends Error {
  constructor(
    readonly reason: LocateReason,
    readonly detail = '',
  ) {
    super(detail ? `${reason}: ${detail}` : reason);
    this.name = 'ErreurLocalisation';
  }
}

export interface IpLocation {
  lon: number;
  lat: number;
  label: string;
}

export interface LookupReply {
  status: number;
  body: string;
}

export interface LocateDeps {
  lookup: () => Promise<LookupReply>;
  online: () => boolean;
  timeoutMs?: number;
}

export const LOCATE_TIMEOUT_MS = 8000;

export const hostLookup: LocateDeps = {
  lookup: () => invoke<LookupReply>('geolocation_lookup'),
  online: () => globalThis.navigator?.onLine ?? true,
};

const numberOf = (value: unknown) =>
  typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
const textOf = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

export function placeLabel(reply: Record<string, unknown>): string {
  const parts: string[] = [];
  for (const part of [textOf(reply.city) || textOf(reply.region), textOf(reply.country)])
    if (part && !parts.some((p) => p.toLowerCase() === part.toLowerCase())) parts.push(part);
  return parts.length ? `Near ${parts.join(', ')}` : 'Approximate location';
}

export function readLocation(body: string): IpLocation {
  let reply: unknown;
  try {
    reply = JSON.parse(body);
  } catch {
    throw new ErreurLocalisation('illisible', 'not JSON');
  }
  if (typeof reply !== 'object' || reply === null || Array.isArray(reply)) throw new ErreurLocalisation('illisible', 'not an object');
  const r = reply as Record<string, unknown>;
  if (r.success === false) throw new ErreurLocalisation('refus', textOf(r.message));
  const lat = numberOf(r.latitude);
  const lon = numberOf(r.longitude);
  if (!Number.isFinite(lat) || !Number.isFinite(lon) || lat < -90 || lat > 90 || lon < -180 || lon > 180)
    throw new ErreurLocalisation('illisible', 'no valid position');
  return { lon, lat, label: placeLabel(r) };
}

/** The user's approximate position from the IP service, asked through the host. */
export async function fetchIpLocation(signal: AbortSignal, deps: LocateDeps = hostLookup): Promise<IpLocation> {
  if (!deps.online()) throw new ErreurLocalisation('hors-ligne');
  if (signal.aborted) throw new ErreurLocalisation('annule');
  // The host's request cannot be stopped; a late reply is simply not listened to.
  const reply = await new Promise<LookupReply>((resolve, reject) => {
    const timer = setTimeout(() => reject(new ErreurLocalisation('delai')), deps.timeoutMs ?? LOCATE_TIMEOUT_MS);
    const abort = () => reject(new ErreurLocalisation('annule'));
    signal.addEventListener('abort', abort, { once: true });
    const done = () => {
      clearTimeout(timer);
      signal.removeEventListener('abort', abort);
    };
    deps.lookup().then(
      (value) => {
        done();
        resolve(value);
      },
      (error: unknown) => {
        done();
        reject(new ErreurLocalisation('indisponible', error instanceof Error ? error.message : String(error)));
      },
    );
  });
  if (reply.status < 200 || reply.status > 299) throw new ErreurLocalisation('indisponible', `HTTP ${reply.status}`);
  return readLocation(reply.body);
}
