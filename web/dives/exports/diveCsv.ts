import type { Dive } from '../dives';
import { trackVehicleLabel, type DiveVehicle } from '../labels';
import { isoTime } from './writing';

// One row per sample, for a spreadsheet. CR LF after every line and no byte-order mark.

const HEADER = 'dive,vehicle,time_utc,latitude,longitude,depth_m,heading_deg,pitch_deg,roll_deg,speed_kn,gap_before';
const EOL = '\r\n';

function csvText(value: string): string {
  return /[",\r\n]/.test(value) ? `"${value.replace(/"/g, '""')}"` : value;
}

// The shortest form that reads back to the same value, as JSON writes numbers.
function csvNumber(value: number | null | undefined): string {
  return typeof value === 'number' && Number.isFinite(value) ? JSON.stringify(value) : '';
}

export function buildDiveCsv(dive: Dive, vehicles: readonly DiveVehicle[]): string {
  const lines = [HEADER];
  const diveName = csvText(dive.nom);
  for (const trace of dive.traces) {
    const vehicle = csvText(trackVehicleLabel(trace, vehicles));
    for (const sample of trace.points) {
      lines.push(
        [
          diveName,
          vehicle,
          isoTime(sample.timestamp),
          csvNumber(sample.lat),
          csvNumber(sample.lon),
          csvNumber(sample.depth),
          csvNumber(sample.headingDeg),
          csvNumber(sample.pitchDeg),
          csvNumber(sample.rollDeg),
          csvNumber(sample.speedKn),
          sample.gapBefore ? '1' : '0',
        ].join(','),
      );
    }
  }
  return lines.join(EOL) + EOL;
}
