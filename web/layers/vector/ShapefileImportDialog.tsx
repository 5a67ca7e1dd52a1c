import { useEffect, useRef, useState } from 'react';
import { FilePicker, FileRow, WizardFrame } from '../../shell';
import { groupShapefileFiles } from './groupShapefileFiles';
import { parseShapefileSet } from './parseShapefileSet';
import { ShapefileReadError } from './ShapefileReadError';
import { shapefileSummary } from './summary';
import type { ParsedShapefileSet, ShapefileSet } from './types';
import type { StoredShapefileParts } from './vectorFiles';
import '../imagery/imageryImportDialog.css';

export interface ShapefileImportDialogProps {
  onImport: (baseName: string, parsed: ParsedShapefileSet, sources: StoredShapefileParts) => Promise<unknown>;
  onClose: () => void;
}

interface ReadSet {
  parsed: ParsedShapefileSet;
  sources: StoredShapefileParts;
}

type RowState =
  | { etat: 'lecture' }
  | { etat: 'pret'; lu: ReadSet }
  | { etat: 'illisible'; message: string }
  | { etat: 'import'; lu: ReadSet }
  | { etat: 'importe' }
  | { etat: 'echec'; message: string };

interface Row {
  set: ShapefileSet;
  state: RowState;
}

const STEPS = ['File', 'Review'] as const;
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

function rowMeta(row: Row) {
  const state = row.state;
  switch (state.etat) {
    case 'lecture':
      return <span className="imagerie-ligne-lecture">Reading…</span>;
    case 'pret':
      return shapefileSummary(state.lu.parsed, { prj: row.set.prj !== null, dbf: row.set.dbf !== null });
    case 'import':
      return <span className="imagerie-ligne-lecture">Importing…</span>;
    case 'importe':
      return <span className="imagerie-ligne-fait">Imported</span>;
    case 'illisible':
    case 'echec':
      return (
        <span className="imagerie-ligne-erreur" role="alert">
          {state.message}
        </span>
      );
  }
}

export function ShapefileImportDialog({ onImport, onClose }: ShapefileImportDialogProps) {
  const [rows, setRows] = useState<Row[]>([]);
  const [importing, setImporting] = useState(false);
  const [done, setDone] = useState<string[] | null>(null);
  // A late answer of an earlier choice must change nothing.
  const generation = useRef(0);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      generation.current += 1;
    };
  }, []);

  const setRow = (gen: number, index: number, state: RowState) => {
    if (!mounted.current || gen !== generation.current) return;
    setRows((list) => list.map((row, i) => (i === index ? { ...row, state } : row)));
  };

  const choose = (files: File[]) => {
    const gen = ++generation.current;
    const sets = groupShapefileFiles(files);
    setRows(sets.map((set) => ({ set, state: set.shp ? { etat: 'lecture' } : { etat: 'illisible', message: NO_SHP } })));
    sets.forEach((set, index) => {
      if (!set.shp) return;
      readSet(set).then(
        (lu) => setRow(gen, index, { etat: 'pret', lu }),
        (error: unknown) =>
          setRow(gen, index, {
            etat: 'illisible',
            message: error instanceof ShapefileReadError ? error.message : `Failed to read: ${messageOf(error)}`,
          }),
      );
    });
  };

  const change = () => {
    generation.current += 1;
    setRows([]);
  };

  const close = () => {
    if (importing) return;
    generation.current += 1;
    onClose();
  };

  const ready = rows.filter((row) => row.state.etat === 'pret');
  const stillReading = rows.some((row) => row.state.etat === 'lecture');

  const importAll = async () => {
    if (importing) return;
    const gen = generation.current;
    setImporting(true);
    const imported: string[] = [];
    for (const [index, row] of rows.entries()) {
      if (row.state.etat !== 'pret') continue;
      const lu = row.state.lu;
      setRow(gen, index, { etat: 'import', lu });
      try {
        await onImport(row.set.baseName, lu.parsed, lu.sources);
        imported.push(row.set.baseName);
        setRow(gen, index, { etat: 'importe' });
      } catch (error) {
        setRow(gen, index, { etat: 'echec', message: messageOf(error) });
      }
    }
    if (!mounted.current) return;
    setImporting(false);
    setDone(imported);
  };

  const button = (label: string, onClick: () => void, options: { primary?: boolean; disabled?: boolean } = {}) => (
    <button type="button" className={options.primary ? 'wizard-button wizard-button-primary' : 'wizard-button'} disabled={options.disabled} onClick={onClick}>
      {label}
    </button>
  );

  const summary =
    done === null || done.length === 0 ? null : done.length === 1 ? (
      <p className="imagerie-bilan">
        <strong>{done[0]}</strong> is in the site.
      </p>
    ) : (
      <p className="imagerie-bilan">
        <strong>{done.length} shapefiles</strong> are in the site.
      </p>
    );

  const list = (
    <div className="imagerie-liste">
      {rows.map((row, index) => (
        <FileRow key={`${index}:${row.set.baseName}`} nom={row.set.baseName} meta={rowMeta(row)} />
      ))}
    </div>
  );

  let body;
  let left;
  let right;
  if (rows.length === 0) {
    body = (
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
    left = button('Cancel', close);
    right = button('Import', () => undefined, { primary: true, disabled: true });
  } else if (done !== null) {
    body = (
      <>
        {list}
        {summary}
      </>
    );
    right = button('Done', close, { primary: true });
  } else {
    body = list;
    left = (
      <>
        {button('Cancel', close, { disabled: importing })}
        {button('Change…', change, { disabled: importing })}
      </>
    );
    right = button(shapefileImportLabel(ready.length, importing), () => void importAll(), {
      primary: true,
      disabled: importing || stillReading || ready.length === 0,
    });
  }

  return (
    <WizardFrame titre="Import shapefile" onClose={close} etapes={STEPS} etape={rows.length === 0 ? 0 : 1} occupe={importing} gauche={left} droite={right}>
      {body}
    </WizardFrame>
  );
}
