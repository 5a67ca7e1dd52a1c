import { fixed, shortest } from './numbers';
import type { PoiExportRow } from './poiExportRows';

export interface PoiExportGroup {
  title: string;
  ids: readonly string[];
}

/** Written into the files as the placemarks' icon; the program itself never fetches it. */
export const PLACEMARK_ICON_HOST = 'https://maps.google.com';
const PLACEMARK_ICON = `${PLACEMARK_ICON_HOST}/mapfiles/kml/shapes/placemark_circle.png`;

const KML_NAMESPACE = 'http://www.opengis.net/kml/2.2';
const KML_EXTENSIONS = 'http://www.google.com/kml/ext/2.2';

export function xmlEscape(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&apos;');
}

const htmlLine = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\r\n|\r|\n/g, '<br/>');

/** "3b82f6" from "#3B82F6", "aabbcc" from "abc", else "ffffff". */
export function kmlColourKey(colour: string): string {
  const hex = colour.toLowerCase().replace(/^#/, '');
  if (/^[0-9a-f]{6}$/.test(hex)) return hex;
  if (/^[0-9a-f]{3}$/.test(hex)) return hex.replace(/./g, (c) => c + c);
  return 'ffffff';
}

/** KML colours read alpha, blue, green, red. */
const iconColour = (key: string) => `ff${key.slice(4, 6)}${key.slice(2, 4)}${key.slice(0, 2)}`;

function description(row: PoiExportRow): string {
  const lines: string[] = [];
  if (row.typeLabel && row.typeCode) lines.push(`Type: ${row.typeLabel} (${row.typeCode})`);
  else if (row.typeLabel) lines.push(`Type: ${row.typeLabel}`);
  else if (row.typeCode) lines.push(`Type: (${row.typeCode})`);
  if (row.status) lines.push(`Status: ${row.status}`);
  if (row.recordedAtUtc) lines.push(`Time UTC: ${row.recordedAtUtc.slice(0, 10)} ${row.recordedAtUtc.slice(11, 19)}`);
  lines.push(`Depth: ${fixed(row.depth, 1)} m`);
  const comment = row.comment.trim();
  if (comment) lines.push(comment);
  // An HTML description inside XML: escaped once for its markup, once for the file.
  return xmlEscape(lines.map(htmlLine).join('<br/>'));
}

function placemark(row: PoiExportRow): string {
  const data = [
    ['typeCode', row.typeCode],
    ['type', row.typeLabel],
    ['status', row.status],
    ['recordedAtUtc', row.recordedAtUtc],
    ['dive', row.dive],
    ['vehicle', row.vehicle],
    ['depth', fixed(row.depth, 2)],
    ['heightAboveSeabed', fixed(row.heightAboveSeabed, 2)],
    ['folder', row.folder],
    ['tags', row.tags.join(';')],
  ]
    .map(([name, value]) => `<Data name="${name}"><value>${xmlEscape(value)}</value></Data>`)
    .join('');
  const when = row.recordedAtUtc ? `<TimeStamp><when>${xmlEscape(row.recordedAtUtc)}</when></TimeStamp>` : '';
  const coordinates = [shortest(row.longitude, 7), shortest(row.latitude, 7), shortest(-row.depth, 2)].join(',');
  return (
    `<Placemark><name>${xmlEscape(row.name)}</name><description>${description(row)}</description>${when}` +
    `<styleUrl>#c${kmlColourKey(row.color)}</styleUrl><ExtendedData>${data}</ExtendedData>` +
    `<Point><gx:altitudeMode>clampToSeaFloor</gx:altitudeMode><coordinates>${coordinates}</coordinates></Point></Placemark>`
  );
}

/** The client viewer's file: one style per colour, one folder per group, the rest at the top. */
export function poisToKml(rows: readonly PoiExportRow[], groups: readonly PoiExportGroup[], documentName: string): string {
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<kml xmlns="${KML_NAMESPACE}" xmlns:gx="${KML_EXTENSIONS}">`,
    '<Document>',
    `<name>${xmlEscape(documentName)}</name>`,
  ];
  const keys = [...new Set(rows.map((row) => kmlColourKey(row.color)))];
  for (const key of keys) {
    lines.push(
      `<Style id="c${key}"><IconStyle><color>${iconColour(key)}</color><scale>0.9</scale><Icon><href>${xmlEscape(PLACEMARK_ICON)}</href></Icon></IconStyle>` +
        '<LabelStyle><scale>0.8</scale></LabelStyle></Style>',
    );
  }
  const byId = new Map(rows.map((row) => [row.id, row]));
  const grouped = new Set<string>();
  for (const group of groups) {
    const members = group.ids.flatMap((id) => (byId.has(id) ? [byId.get(id)!] : []));
    if (members.length === 0) continue;
    lines.push(`<Folder><name>${xmlEscape(group.title)}</name>`);
    for (const row of members) {
      lines.push(placemark(row));
      grouped.add(row.id);
    }
    lines.push('</Folder>');
  }
  for (const row of rows) if (!grouped.has(row.id)) lines.push(placemark(row));
  lines.push('</Document>', '</kml>');
  return `${lines.join('\n')}\n`;
}
