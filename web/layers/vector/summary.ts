import type { ParsedShapefileSet } from './types';
import { vectorGeometryLabels } from './vectorLabels';

const count = (n: number, word: string) => `${n.toLocaleString('en-US')} ${word}${n === 1 ? '' : 's'}`;

/** The review row of a set ready to import. */
export function shapefileSummary(parsed: ParsedShapefileSet, parts: { prj: boolean; dbf: boolean }): string {
  let text = `${vectorGeometryLabels[parsed.geometryType]} · ${count(parsed.features.length, 'feature')}`;
  if (!parts.prj) text += ' · no .prj (assumed WGS84)';
  if (!parts.dbf) text += ' · no attributes';
  if (parsed.skippedNullGeometryCount > 0) text += ` · ${count(parsed.skippedNullGeometryCount, 'empty record')} skipped`;
  return text;
}
