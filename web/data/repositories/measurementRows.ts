// Reading stored measurement rows defensively: rows also arrive from bundles
// written elsewhere, and one bad row must not cost the others or the opening.

export const MEASUREMENT_ROW_TYPES = ['distance', 'path', 'area', 'slope', 'localSlope', 'profile'] as const;
export type MeasurementRowType = (typeof MEASUREMENT_ROW_TYPES)[number];

export interface MeasurementRowRecord {
  id: string;
  type: MeasurementRowType;
  layerId: string;
  points: { localX: number; elevation: number; localZ: number; lat?: number; lon?: number; [key: string]: unknown }[];
  result: Record<string, unknown>;
  visible: boolean;
  createdAt: string;
}

interface StoredRow {
  id: string;
  type: string;
  layer_id: string;
  points: string;
  result: string;
  visible: number;
  created_at: string;
}

const finite = (v: unknown) => typeof v === 'number' && Number.isFinite(v);
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function parsed(text: unknown): unknown {
  if (typeof text !== 'string') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The record of a row, or null when its type is unknown, a point lacks finite coordinates
 * (scene ones always, latitude and longitude when `geodetic`) or its result is not an object. */
export function readMeasurementRow(row: StoredRow, geodetic: boolean): MeasurementRowRecord | null {
  if (!(MEASUREMENT_ROW_TYPES as readonly string[]).includes(row.type)) return null;
  const points = parsed(row.points);
  const result = parsed(row.result);
  if (!Array.isArray(points) || !isObject(result)) return null;
  const keys = geodetic ? ['localX', 'elevation', 'localZ', 'lat', 'lon'] : ['localX', 'elevation', 'localZ'];
  if (!points.every((p) => isObject(p) && keys.every((k) => finite(p[k])))) return null;
  return {
    id: row.id,
    type: row.type as MeasurementRowType,
    layerId: row.layer_id,
    points: points as MeasurementRowRecord['points'],
    result,
    visible: row.visible !== 0,
    createdAt: row.created_at,
  };
}

/** The readable rows in their order; the others are left in place and warned about once. */
export function readMeasurementRows(rows: readonly StoredRow[], geodetic: boolean): MeasurementRowRecord[] {
  const records: MeasurementRowRecord[] = [];
  for (const row of rows) {
    const record = readMeasurementRow(row, geodetic);
    if (record) records.push(record);
  }
  const skipped = rows.length - records.length;
  if (skipped > 0) {
    console.warn(`Skipped ${skipped} unreadable measurement${skipped === 1 ? '' : 's'}: ${rows.filter((r) => !records.some((m) => m.id === r.id)).map((r) => r.id).join(', ')}`);
  }
  return records;
}
