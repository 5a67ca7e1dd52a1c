import { useCallback, useEffect, useRef, useState } from 'react';
import { ErrorNote, FactList, FilePicker, FileRow, ProcessingNote, WarningNote, WizardFrame } from '../../shell';
import type { TraceSample } from '../recording/types';
import { NO_POSITION_DATA, type NavigationLogResult } from './navigationLog';
import { readNavigationLog } from './readNavigationLog';
import { formatImportDuration, formatPointCount, trackNameOf } from './trackFacts';
import './traceImportWizard.css';

export interface TraceImportWizardProps {
  /** Saves the track; the wizard closes once it resolves and offers a retry when it rejects. */
  onImport: (name: string, points: TraceSample[]) => Promise<unknown>;
  onClose: () => void;
  /** The reader; tests hand in their own. */
  read?: (file: File, signal: AbortSignal) => Promise<NavigationLogResult>;
}

type State =
  | { step: 'file' }
  | { step: 'reading'; file: File }
  | { step: 'failed'; message: string }
  | { step: 'review'; file: File; result: NavigationLogResult };

const STEPS = ['File', 'Review'] as const;
const EXTENSIONS = ['.csv'] as const;
const DEFAULT_NAME = 'Imported track';
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function TraceImportWizard({ onImport, onClose, read = readNavigationLog }: TraceImportWizardProps) {
  const [state, setState] = useState<State>({ step: 'file' });
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const reading = useRef<AbortController | null>(null);
  const mounted = useRef(true);
  // Two Enters before the next render must not save twice.
  const savingNow = useRef(false);

  const stopReading = useCallback(() => {
    reading.current?.abort();
    reading.current = null;
  }, []);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      stopReading();
    };
  }, [stopReading]);

  const open = (file: File) => {
    stopReading();
    const controller = new AbortController();
    reading.current = controller;
    setState({ step: 'reading', file });
    read(file, controller.signal).then(
      (result) => {
        if (controller.signal.aborted) return;
        reading.current = null;
        setName(trackNameOf(file.name));
        setSaveError(null);
        setState({ step: 'review', file, result });
      },
      (error: unknown) => {
        if (controller.signal.aborted) return;
        reading.current = null;
        const message = messageOf(error);
        setState({ step: 'failed', message: message === NO_POSITION_DATA ? message : `Failed to read: ${message}` });
      },
    );
  };

  const toFile = () => {
    stopReading();
    setState({ step: 'file' });
  };

  const close = () => {
    if (saving) return;
    stopReading();
    onClose();
  };

  const save = async (points: TraceSample[]) => {
    if (savingNow.current) return;
    savingNow.current = true;
    setSaving(true);
    setSaveError(null);
    try {
      await onImport(name.trim() || DEFAULT_NAME, points);
    } catch (error) {
      savingNow.current = false;
      if (mounted.current) {
        setSaveError(`Could not save the track: ${messageOf(error)}`);
        setSaving(false);
      }
      return;
    }
    savingNow.current = false;
    if (mounted.current) setSaving(false);
    onClose();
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
  const cancel = button('Cancel', close, { disabled: saving });
  const idleImport = button('Import', () => undefined, { primary: true, disabled: true });

  let body;
  let left;
  let right;
  switch (state.step) {
    case 'file':
      body = (
        <>
          <FilePicker
            extensions={EXTENSIONS}
            titre="Drop a navigation log"
            detail="A WHOI / SCS navigation CSV export"
            invite="Drop to load it"
            onFichiers={([file]) => open(file)}
          />
          <p className="trace-import-aide">
            Position (lat / lon) is required; depth, heading, pitch, roll and speed are used when present in the file, otherwise depth defaults to 0 and
            heading and speed are derived from consecutive GPS fixes.
          </p>
        </>
      );
      left = cancel;
      right = idleImport;
      break;
    case 'reading':
      body = (
        <>
          <FileRow nom={state.file.name} />
          <ProcessingNote phase="Reading navigation data" />
        </>
      );
      left = (
        <>
          {cancel}
          {button('Back', toFile)}
        </>
      );
      right = idleImport;
      break;
    case 'failed':
      body = <ErrorNote>{state.message}</ErrorNote>;
      left = button('Close', close);
      right = button('Try again', toFile, { primary: true });
      break;
    case 'review': {
      const { file, result } = state;
      const points = result.points;
      const durationMs = points.length > 0 ? points[points.length - 1].timestamp - points[0].timestamp : 0;
      const ignored = result.positionSourcesIgnored ?? [];
      const used = result.positionSourceUsed;
      body = (
        <>
          <label className="trace-import-nom">
            Track name
            <input
              type="text"
              value={name}
              autoFocus
              disabled={saving}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') {
                  event.preventDefault();
                  void save(points);
                }
              }}
            />
          </label>
          <FileRow nom={file.name} />
          <div className="trace-import-faits">
            <FactList
              faits={[
                ['Points', formatPointCount(points.length)],
                ['Duration', formatImportDuration(durationMs)],
              ]}
            />
          </div>
          {ignored.length > 0 && used !== undefined ? (
            <p className="trace-import-sources">
              This file logs more than one position source ({[used, ...ignored].join(', ')}): using {used}.
            </p>
          ) : null}
          {result.depthDefaulted ? <WarningNote>No depth channel found in this file: every point's depth is set to 0 (surface).</WarningNote> : null}
          {result.headingDerived ? (
            <WarningNote>
              No heading channel found in this file: heading is derived from consecutive GPS fixes (course over ground), which can be noisy at low speed.
            </WarningNote>
          ) : null}
          {saveError !== null ? <ErrorNote>{saveError}</ErrorNote> : null}
        </>
      );
      left = (
        <>
          {cancel}
          {button('Back', toFile, { disabled: saving })}
        </>
      );
      right = button(saving ? 'Importing…' : saveError !== null ? 'Retry' : 'Import', () => void save(points), { primary: true, disabled: saving });
      break;
    }
  }

  return (
    <WizardFrame titre="Import a navigation log" onClose={close} etapes={STEPS} etape={state.step === 'review' ? 1 : 0} occupe={saving} gauche={left} droite={right}>
      {body}
    </WizardFrame>
  );
}
