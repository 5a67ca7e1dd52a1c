import { useEffect, useRef, useState, type ReactNode } from 'react';
import { FileRow, WizardFrame, WizardButton } from '../../shell';
import './batchImportWizard.css';

/** One entry of a choice: what is read, its name in the list, or why it cannot be read at all. */
export interface BatchEntry<Item> {
  item: Item;
  nom: string;
  illisible?: string;
}

export interface BatchImportWizardProps<Item, Read> {
  titre: string;
  /** The picker and its help, shown until something is chosen. */
  picker: (choose: (files: File[]) => void) => ReactNode;
  entriesOf: (files: File[]) => BatchEntry<Item>[];
  read: (item: Item) => Promise<Read>;
  readFailureText: (error: unknown) => string;
  /** The row's line once read. */
  readyMeta: (read: Read, item: Item) => ReactNode;
  importOne: (item: Item, read: Read) => Promise<unknown>;
  importLabel: (ready: number, importing: boolean) => string;
  /** "<n> <pluriel> are in the site." */
  pluriel: string;
  onClose: () => void;
}

type RowState<Read> =
  | { etat: 'lecture' }
  | { etat: 'pret'; lu: Read }
  | { etat: 'illisible'; message: string }
  | { etat: 'import'; lu: Read }
  | { etat: 'importe' }
  | { etat: 'echec'; message: string };

interface Row<Item, Read> {
  entry: BatchEntry<Item>;
  state: RowState<Read>;
}

const STEPS = ['File', 'Review'] as const;
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function rowMeta<Item, Read>(row: Row<Item, Read>, readyMeta: (read: Read, item: Item) => ReactNode) {
  const state = row.state;
  switch (state.etat) {
    case 'lecture':
      return <span className="imagerie-ligne-lecture">Reading…</span>;
    case 'pret':
      return readyMeta(state.lu, row.entry.item);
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

/** Files chosen, each read as it comes, then imported one after another with a line each. */
export function BatchImportWizard<Item, Read>(props: BatchImportWizardProps<Item, Read>) {
  const { titre, picker, entriesOf, read, readFailureText, readyMeta, importOne, importLabel, pluriel, onClose } = props;
  const [rows, setRows] = useState<Row<Item, Read>[]>([]);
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

  const setRow = (gen: number, index: number, state: RowState<Read>) => {
    if (!mounted.current || gen !== generation.current) return;
    setRows((list) => list.map((row, i) => (i === index ? { ...row, state } : row)));
  };

  const choose = (files: File[]) => {
    const gen = ++generation.current;
    const entries = entriesOf(files);
    setRows(entries.map((entry) => ({ entry, state: entry.illisible ? { etat: 'illisible', message: entry.illisible } : { etat: 'lecture' } })));
    entries.forEach((entry, index) => {
      if (entry.illisible) return;
      read(entry.item).then(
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
    // One after another: each stores a copy of its files and one row.
    for (const [index, row] of rows.entries()) {
      if (row.state.etat !== 'pret') continue;
      const lu = row.state.lu;
      setRow(gen, index, { etat: 'import', lu });
      try {
        await importOne(row.entry.item, lu);
        imported.push(row.entry.nom);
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
    <WizardButton label={label} onClick={onClick} {...options} />
  );

  const summary =
    done === null || done.length === 0 ? null : done.length === 1 ? (
      <p className="imagerie-bilan">
        <strong>{done[0]}</strong> is in the site.
      </p>
    ) : (
      <p className="imagerie-bilan">
        <strong>{`${done.length} ${pluriel}`}</strong> are in the site.
      </p>
    );

  const list = (
    <div className="imagerie-liste">
      {rows.map((row, index) => (
        <FileRow key={`${index}:${row.entry.nom}`} nom={row.entry.nom} meta={rowMeta(row, readyMeta)} />
      ))}
    </div>
  );

  let body;
  let left;
  let right;
  if (rows.length === 0) {
    body = picker(choose);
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
    right = button(importLabel(ready.length, importing), () => void importAll(), {
      primary: true,
      disabled: importing || stillReading || ready.length === 0,
    });
  }

  return (
    <WizardFrame titre={titre} onClose={close} etapes={STEPS} etape={rows.length === 0 ? 0 : 1} occupe={importing} gauche={left} droite={right}>
      {body}
    </WizardFrame>
  );
}
