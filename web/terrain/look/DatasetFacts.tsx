import { FactList, formatImportDate, type Fact } from '../../shell';
import type { ImportMetadata } from '../terrainTypes';
import { crsLabel, terrainFormatLabel } from './lookTexts';

export const MISSING_WARN_SHARE = 0.2;

export interface DatasetFactsLayer {
  mesh: { gridWidth: number; gridHeight: number };
  metadata?: ImportMetadata | null;
  format?: string | null;
  importedAt?: string | null;
}

const en = (value: number, digits = 0) => value.toLocaleString('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits });
const titled = (text: string) => <span title={text}>{text}</span>;

export function missingShare(metadata: Pick<ImportMetadata, 'missingCells' | 'gridWidth' | 'gridHeight'>): number {
  const cells = metadata.gridWidth * metadata.gridHeight;
  return cells > 0 ? metadata.missingCells / cells : 0;
}

export function DatasetFacts({ layer }: { layer: DatasetFactsLayer }) {
  const m = layer.metadata;
  const facts: Fact[] = [];
  if (m) {
    facts.push(['File', titled(m.sourceFileName)]);
    if (layer.format) facts.push(['Format', titled(terrainFormatLabel(layer.format, m.sourceFileName))]);
    facts.push(['CRS', titled(crsLabel(m.sourceCrs))]);
  }
  facts.push(['Cells', titled(`${en(layer.mesh.gridWidth)} × ${en(layer.mesh.gridHeight)}`)]);
  if (m) {
    facts.push(['Centre', titled(`${m.center.lat.toFixed(5)}, ${m.center.lon.toFixed(5)}`)]);
    facts.push(['Longitude', titled(`${m.lonRange.min.toFixed(5)} – ${m.lonRange.max.toFixed(5)}`)]);
    facts.push(['Latitude', titled(`${m.latRange.min.toFixed(5)} – ${m.latRange.max.toFixed(5)}`)]);
    const share = missingShare(m);
    const text = `${en(m.missingCells)} · ${en(share * 100, 1)} %`;
    facts.push([
      'Missing cells',
      <span title={text} className={share >= MISSING_WARN_SHARE ? 'terrain-fait-alerte' : undefined} data-alerte={share >= MISSING_WARN_SHARE ? 'oui' : undefined}>
        {text}
      </span>,
    ]);
  }
  if (layer.importedAt) facts.push(['Imported', titled(formatImportDate(layer.importedAt))]);
  return <FactList faits={facts} />;
}
