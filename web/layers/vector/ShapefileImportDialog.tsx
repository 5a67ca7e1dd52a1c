import { FilePicker } from '../../shell';
import { BatchImportWizard } from '../batchImport';
import { groupShapefileFiles } from './groupShapefileFiles';
import { parseShapefileSet } from './parseShapefileSet';
import { ShapefileReadError } from './ShapefileReadError';
import { shapefileSummary } from './summary';
import type { ParsedShapefileSet, ShapefileSet } from './types';
import type { StoredShapefileParts } from './vectorFiles';

export interface ShapefileImportDialogProps {
  onImport: (baseName: string, parsed: ParsedShapefileSet, sources: StoredShapefileParts) => Promise<unknown>;
  onClose: () => void;
}

interface ReadSet {
  parsed: ParsedShapefileSet;
  sources: StoredShapefileParts;
}

const EXTENSIONS = ['.shp', '.dbf', '.prj', '.cpg'] as const;
const ACCEPT = '.shp,.dbf,.prj,.cpg';
export const NO_SHP = 'No .shp file in this selection.';
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function shapefileImportLabel(ready: number, importing: boolean): string {
  if (importing) return 'Importing…';
  return ready > 1 ? `Import ${ready} shapefiles` : 'Import';
}

const bytesOf = async (file: File | null) => (file ? new Uint8Array(await file.arrayBuffer()) : null);

/** One set's files read (the .prj as text) and parsed. */
async function readSet(set: ShapefileSet): Promise<ReadSet> {
  const [shp, dbf, cpg, prj] = await Promise.all([bytesOf(set.shp), bytesOf(set.dbf), bytesOf(set.cpg), set.prj ? set.prj.text() : null]);
  const sources = { shp: shp!, dbf, prj, cpg };
  return { parsed: await parseShapefileSet(sources, set.baseName), sources };
}

const picker = (choose: (files: File[]) => void) => (
  <>
    <FilePicker
      extensions={EXTENSIONS}
      accept={ACCEPT}
      multiple
      titre="Drop a shapefile's files together"
      detail=".shp with its .dbf (attributes) and .prj (coordinate system)"
      onFichiers={choose}
    />
    <p className="imagerie-aide">
      Without a .prj the shapefile is read as WGS84; without a .dbf it has no attributes. Several shapefiles at once import in one batch.
    </p>
  </>
);

export function ShapefileImportDialog({ onImport, onClose }: ShapefileImportDialogProps) {
  return (
    <BatchImportWizard<ShapefileSet, ReadSet>
      titre="Import shapefile"
      picker={picker}
      entriesOf={(files) => groupShapefileFiles(files).map((set) => ({ item: set, nom: set.baseName, illisible: set.shp ? undefined : NO_SHP }))}
      read={readSet}
      readFailureText={(error) => (error instanceof ShapefileReadError ? error.message : `Failed to read: ${messageOf(error)}`)}
      readyMeta={(lu, set) => shapefileSummary(lu.parsed, { prj: set.prj !== null, dbf: set.dbf !== null })}
      importOne={(set, lu) => onImport(set.baseName, lu.parsed, lu.sources)}
      importLabel={shapefileImportLabel}
      pluriel="shapefiles"
      onClose={onClose}
    />
  );
}
