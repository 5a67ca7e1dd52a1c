import { poiTime } from '../store/poiPlacement';
import type { Poi } from '../store/poiRecord';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const two = (n: number) => String(n).padStart(2, '0');

/** "5 Mar 14:07" in local time; null for a missing or unreadable date. */
function placedTime(poi: Pick<Poi, 'recordedAt' | 'createdAt'>): string | null {
  const text = poiTime(poi);
  const date = text ? new Date(text) : null;
  if (!date || Number.isNaN(date.getTime())) return null;
  return `${date.getDate()} ${MONTHS[date.getMonth()]} ${two(date.getHours())}:${two(date.getMinutes())}`;
}

/** Where a point came from: "Placed …", "Dropped …" or "Created …", then the extra text and the vehicle. */
export function poiProvenanceText(
  poi: Pick<Poi, 'origin' | 'recordedAt' | 'createdAt'>,
  vehicle: string | null,
  extra: string | null,
): string {
  const time = placedTime(poi);
  let head: string;
  if (poi.origin === 'manual') head = time ? `Placed ${time}` : 'Placed by hand';
  else if (poi.origin === 'seabed' || poi.origin === 'vehicle' || poi.origin === 'cockpit') head = time ? `Dropped ${time}` : 'Dropped';
  else head = time ? `Created ${time}` : 'Created';
  return [head, extra, vehicle].filter((part): part is string => part !== null && part !== '').join(' · ');
}
