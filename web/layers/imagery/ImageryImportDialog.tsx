import { useEffect, useRef, useState } from 'react';
import { FilePicker, FileRow, WizardFrame } from '../../shell';
import { ImageryReadError } from './readGeoTiffImagery';
import type { DecodedImagery } from './types';
import './imageryImportDialog.css';

/** One chosen file read: its picture and the bytes kept as the layer's source. */
export interface ReadImagery {
  imagery: DecodedImagery;
  bytes: Uint8Array;
}

export interface ImageryImportDialogProps {
  onImport: (file: File, imagery: DecodedImagery, bytes: Uint8Array) => Promise<unknown>;
  onClose: () => void;
  /** Reads one file off the page thread; the viewer hands its worker's reader. */
  lire: (file: File) => Promise<ReadImagery>;
}

type RowState =
  | { etat: 'lecture' }
  | { etat: 'pret'; lu: ReadImagery }
  | { etat: 'illisible'; message: string }
  | { etat: 'import'; lu: ReadImagery }
  | { etat: 'importe' }
  | { etat: 'echec'; message: string };

interface Row {
  file: File;
  state: RowState;
}

const STEPS = ['File', 'Review'] as const;
const EXTENSIONS = ['.tif', '.tiff'] as const;
const ACCEPT = '.tif,.tiff,image/tiff';
const TIFF_NAME = /\.tiff?$/i;
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The GeoTIFFs of a choice; a choice without any is tried whole, so the reader says why. */
export function takenFiles(files: readonly File[]): File[] {
  const tiffs = files.filter((file) => TIFF_NAME.test(file.name));
  return tiffs.length > 0 ? tiffs : [...files];
}

export function readFailureText(error: unknown): string {
  return error instanceof ImageryReadError ? error.message : `Couldn't read this file: ${messageOf(error)}`;
}

export function importButtonLabel(ready: number, importing: boolean): string {
  if (importing) return 'Importing…';
  return ready > 1 ? `Import ${ready} files` : 'Import';
}

function rowMeta(state: RowState) {
  switch (state.etat) {
    case 'lecture':
      return <span className="imagerie-ligne-lecture">Reading…</span>;
    case 'pret':
      return `${state.lu.imagery.width.toLocaleString('en-US')} × ${state.lu.imagery.height.toLocaleString('en-US')} px`;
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

export function ImageryImportDialog({ onImport, onClose, lire }: ImageryImportDialogProps) {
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
    const taken = takenFiles(files);
    setRows(taken.map((file) => ({ file, state: { etat: 'lecture' } })));
    taken.forEach((file, index) => {
      lire(file).then(
        (lu) => setRow(gen, index, { etat: 'pret', lu }),
        (error: unknown) => setRow(gen, index, { etat: 'illisible', message: readFailureText(error) }),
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
    // One after another: each stores a copy of its file and one row.
    for (const [index, row] of rows.entries()) {
      if (row.state.etat !== 'pret') continue;
      const lu = row.state.lu;
      setRow(gen, index, { etat: 'import', lu });
      try {
        await onImport(row.file, lu.imagery, lu.bytes);
        imported.push(row.file.name);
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
    <button
      type="button"
      className={options.primary ? 'wizard-button wizard-button-primary' : 'wizard-button'}
      disabled={options.disabled}
      onClick={onClick}
    >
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
        <strong>{done.length} images</strong> are in the site.
      </p>
    );

  const list = (
    <div className="imagerie-liste">
      {rows.map((row, index) => (
        <FileRow key={`${index}:${row.file.name}`} nom={row.file.name} meta={rowMeta(row.state)} />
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
          titre="Drop one or more GeoTIFFs"
          detail="WGS84 or UTM, up to 20 km across"
          onFichiers={choose}
        />
        <p className="imagerie-aide">
          Side-scan sonar backscatter mosaics, or optical and laser seabed photomosaics, georeferenced. A UTM mosaic over 20 km on a side, or across
          two UTM zones, must be reprojected to WGS84 first.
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
    right = button(importButtonLabel(ready.length, importing), () => void importAll(), {
      primary: true,
      disabled: importing || stillReading || ready.length === 0,
    });
  }

  return (
    <WizardFrame titre="Import imagery" onClose={close} etapes={STEPS} etape={rows.length === 0 ? 0 : 1} occupe={importing} gauche={left} droite={right}>
      {body}
    </WizardFrame>
  );
}
