import type { Dive } from '../dives';
import { trackVehicleLabel, type DiveVehicle } from '../labels';
import type { TraceSample } from '../recording/types';
import { altitudeText, gapRuns, isoTime, latitudeText, longitudeText, vehicleColor } from './writing';

// One line per track in its vehicle's colour. Lines end with CR LF, the last one too.

const EOL = '\r\n';
const FALLBACK_RGB = '8b9098';
const XML_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };

export function escapeXml(text: string): string {
  return text.replace(/[&<>"']/g, (character) => XML_ESCAPES[character]);
}

/** "#0af" or "#00aaff" as KML's aabbggrr, opaque; anything else as the no-vehicle grey. */
export function kmlColor(color: string): string {
  let hex = color.trim().replace(/^#/, '');
  if (/^[0-9a-fA-F]{3}$/.test(hex)) hex = [...hex].map((digit) => digit + digit).join('');
  if (!/^[0-9a-fA-F]{6}$/.test(hex)) hex = FALLBACK_RGB;
  hex = hex.toLowerCase();
  return `ff${hex.slice(4, 6)}${hex.slice(2, 4)}${hex.slice(0, 2)}`;
}

const tuple = (sample: TraceSample) => `${longitudeText(sample)},${latitudeText(sample)},${altitudeText(sample)}`;

function lineString(run: readonly TraceSample[]): string {
  return `<LineString><altitudeMode>absolute</altitudeMode><coordinates>${run.map(tuple).join(' ')}</coordinates></LineString>`;
}

function geometry(points: readonly TraceSample[]): string {
  const runs = gapRuns(points);
  if (runs.length === 0) return `<Point><altitudeMode>absolute</altitudeMode><coordinates>${tuple(points[0])}</coordinates></Point>`;
  if (runs.length === 1) return lineString(runs[0]);
  return `<MultiGeometry>${runs.map(lineString).join('')}</MultiGeometry>`;
}

export function buildDiveKml(dive: Dive, vehicles: readonly DiveVehicle[]): string {
  const styles: string[] = [];
  const placemarks: string[] = [];
  // A track without samples still takes its index, so a style keeps its track's place in the dive.
  dive.traces.forEach((trace, index) => {
    const points = trace.points;
    if (points.length === 0) return;
    const color = kmlColor(vehicleColor(trace, vehicles));
    styles.push(
      `<Style id="trace${index}"><LineStyle><color>${color}</color><width>2</width></LineStyle><IconStyle><color>${color}</color></IconStyle></Style>`,
    );
    placemarks.push(
      `<Placemark><name>${escapeXml(trackVehicleLabel(trace, vehicles))}</name>` +
        `<TimeSpan><begin>${isoTime(points[0].timestamp)}</begin><end>${isoTime(points[points.length - 1].timestamp)}</end></TimeSpan>` +
        `<styleUrl>#trace${index}</styleUrl>${geometry(points)}</Placemark>`,
    );
  });
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<kml xmlns="http://www.opengis.net/kml/2.2">',
    '<Document>',
    `<name>${escapeXml(dive.nom)}</name>`,
    ...styles,
    ...placemarks,
    '</Document>',
    '</kml>',
  ];
  return lines.join(EOL) + EOL;
}
