import { fixed } from './numbers';
import type { PoiExportRow } from './poiExportRows';

const HEADER = [
  'ID', 'Type code', 'Type', 'Status', 'Date UTC', 'Time UTC', 'Local time', 'Dive', 'Vehicle', 'Latitude', 'Longitude',
  'Depth (m)', 'Height above seabed (m)', 'Folder', 'Tags', 'Comment', 'Photos',
];

const NEEDS_QUOTES = /[",\r\n]/;

// Cells are written as they are: a leading "=" is part of a name a client may rely on.
function cell(text: string): string {
  return NEEDS_QUOTES.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** The spreadsheet's text: a byte-order mark, CR LF lines, the name in the ID column. */
export function poisToCsv(rows: readonly PoiExportRow[]): string {
  const lines = [HEADER.map(cell).join(',')];
  for (const row of rows) {
    lines.push(
      [
        row.name,
        row.typeCode,
        row.typeLabel,
        row.status,
        row.recordedAtUtc.slice(0, 10),
        row.recordedAtUtc.slice(11, 19),
        row.localTime,
        row.dive,
        row.vehicle,
        fixed(row.latitude, 7),
        fixed(row.longitude, 7),
        fixed(row.depth, 2),
        fixed(row.heightAboveSeabed, 2),
        row.folder,
        row.tags.join(';'),
        row.comment,
        row.photos.join(';'),
      ]
        .map(cell)
        .join(','),
    );
  }
  return `\uFEFF${lines.join('\r\n')}\r\n`;
}
