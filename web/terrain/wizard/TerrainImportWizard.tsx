import { useCallback, useEffect, useRef, useState } from 'react';
import { ErrorNote, FilePicker, FileRow, ModalDialog, ProcessingNote, WizardFrame } from '../../shell';
import type { FrameOrigin } from '../../geo';
import { IMPORT_SIZE_CAPS, type ImportSizeCaps } from '../importSizeCaps';
import type { ImportResult } from '../terrainTypes';
import { IMPORT_CANCELLED, type ImportRequest } from '../worker/import.protocol';
import { runImportWorker, type ImportRun } from '../worker/runImportWorker';
import { buildImportRequest } from './buildImportRequest';
import { countNonBlankLines } from './countRows';
import { canImportMapping } from './describeXyz';
import { DescribeStep } from './DescribeStep';
import { recogniseTerrainFile } from './recogniseTerrainFile';
import { ReviewStep } from './ReviewStep';
import { IMPORTABLE_EXTENSIONS, isSettingsState, type SettingsState, type StoreRetry, type WizardState } from './wizardState';
import type { LonLat } from './xyzAnalysis';
import './terrainImportWizard.css';

export interface TerrainImportWizardProps {
  onClose: () => void;
  onImported: (result: ImportResult, request: ImportRequest) => Promise<string | null>;
  onRemoveFromSite?: (datasetId: string) => Promise<void>;
  fichierInitial?: File | null;
  centreProjet?: LonLat | null;
  repereProjet?: () => Promise<FrameOrigin | undefined | null>;
  /** The worker runner and the size caps; tests hand in their own. */
  runImport?: (request: ImportRequest, onPhase?: (phase: string) => void) => ImportRun;
  limites?: ImportSizeCaps;
}

const STEPS = ['File', 'Describe', 'Review'] as const;
const RASTER_NAMES = { geotiff: 'GeoTIFF', netcdf: 'NetCDF / GMT grid' } as const;
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
const phaseText = (phase: string) => phase.replace(/(\.\.\.|…)$/, '');

export function TerrainImportWizard({
  onClose,
  onImported,
  onRemoveFromSite,
  fichierInitial = null,
  centreProjet = null,
  repereProjet,
  runImport = runImportWorker,
  limites = IMPORT_SIZE_CAPS,
}: TerrainImportWizardProps) {
  const [state, setState] = useState<WizardState>({ step: 'select' });
  const [rowCount, setRowCount] = useState<number | null>(null);
  const [asking, setAsking] = useState(false);
  const [removing, setRemoving] = useState(false);
  const [removeError, setRemoveError] = useState<string | null>(null);
  const runId = useRef(0);
  const worker = useRef<ImportRun | null>(null);
  const picker = useRef<HTMLInputElement>(null);

  // Any newer run, file or close makes every older run void.
  const stopRun = useCallback(() => {
    runId.current += 1;
    worker.current?.cancel();
    worker.current = null;
    return runId.current;
  }, []);

  const started = useRef<File | null>(null);
  useEffect(
    () => () => {
      stopRun();
      // A remount (StrictMode's, say) starts the initial file again, since this run was voided.
      started.current = null;
    },
    [stopRun],
  );

  const openFile = useCallback(
    async (file: File) => {
      const run = stopRun();
      setRemoveError(null);
      try {
        const next = await recogniseTerrainFile(file, centreProjet, limites);
        if (run === runId.current) setState(next);
      } catch (error) {
        if (run === runId.current) setState({ step: 'error', message: messageOf(error), origin: null });
      }
    },
    [centreProjet, limites, stopRun],
  );

  useEffect(() => {
    if (fichierInitial && started.current !== fichierInitial) {
      started.current = fichierInitial;
      void openFile(fichierInitial);
    }
  }, [fichierInitial, openFile]);

  const countedFile = mappingFileOf(state);
  useEffect(() => {
    setRowCount(null);
    if (!countedFile) return;
    const abort = new AbortController();
    countNonBlankLines(countedFile, abort.signal).then(
      (count) => !abort.signal.aborted && setRowCount(count),
      () => undefined,
    );
    return () => abort.abort();
  }, [countedFile]);

  const store = useCallback(
    async (run: number, origin: SettingsState, { result, request }: StoreRetry) => {
      setState({ step: 'saving', origin, result, request });
      const name = result.metadata.sourceFileName;
      try {
        const datasetId = await onImported(result, request);
        if (run !== runId.current) return;
        if (datasetId === null) setState({ step: 'error', message: `Could not add ${name} to the site.`, origin, retry: { result, request } });
        else setState({ step: 'done', origin, result, request, datasetId });
      } catch (error) {
        if (run === runId.current) {
          setState({ step: 'error', message: `Could not add ${name} to the site: ${messageOf(error)}`, origin, retry: { result, request } });
        }
      }
    },
    [onImported],
  );

  const startImport = useCallback(
    async (origin: SettingsState) => {
      const run = stopRun();
      setRemoveError(null);
      setState({ step: 'processing', phase: 'Reading the file', origin });
      let request: ImportRequest;
      try {
        const frameOrigin = (await repereProjet?.()) ?? undefined;
        request = await buildImportRequest(origin, frameOrigin, limites);
      } catch (error) {
        if (run === runId.current) setState({ step: 'error', message: messageOf(error), origin });
        return;
      }
      if (run !== runId.current) return;
      const current = runImport(request, (phase) => {
        if (run === runId.current) setState({ step: 'processing', phase: phaseText(phase), origin });
      });
      worker.current = current;
      let result: ImportResult;
      try {
        result = await current.result;
      } catch (error) {
        if (run !== runId.current) return;
        worker.current = null;
        const message = messageOf(error);
        setState(message === IMPORT_CANCELLED ? origin : { step: 'error', message, origin });
        return;
      }
      if (run !== runId.current) return;
      worker.current = null;
      await store(run, origin, { result, request });
    },
    [limites, repereProjet, runImport, stopRun, store],
  );

  const cancelImport = (origin: SettingsState) => {
    stopRun();
    setState(origin);
  };

  const close = () => {
    if (state.step === 'processing') {
      setAsking(true);
      return;
    }
    stopRun();
    onClose();
  };

  const remove = async (datasetId: string, origin: SettingsState) => {
    if (!onRemoveFromSite) return;
    setRemoving(true);
    setRemoveError(null);
    try {
      await onRemoveFromSite(datasetId);
      setState(origin);
    } catch (error) {
      setRemoveError(`Could not remove it: ${messageOf(error)}`);
    } finally {
      setRemoving(false);
    }
  };

  const pick = (
    <input
      ref={picker}
      type="file"
      hidden
      accept={IMPORTABLE_EXTENSIONS.join(',')}
      data-testid="import-change-file"
      onChange={(event) => {
        const file = event.target.files?.[0];
        event.target.value = '';
        if (file) void openFile(file);
      }}
    />
  );

  const { titre, etape, body, left, right } = stepView();
  const large = state.step === 'mapping';
  return (
    <>
      <WizardFrame
        titre={titre}
        onClose={close}
        etapes={state.step === 'error' ? [] : STEPS}
        etape={etape}
        occupe={state.step === 'saving' || removing}
        taille={large ? 'large' : 'standard'}
        gauche={left}
        droite={right}
      >
        {pick}
        {body}
      </WizardFrame>
      {asking && state.step === 'processing' ? (
        <ModalDialog title="Stop importing this file?" onClose={() => setAsking(false)} taille="compacte">
          <p className="confirm-message">{state.origin.file.name} is still being read. Closing now stops it, and nothing is added to the site.</p>
          <div className="wizard-actions">
            <button
              type="button"
              className="wizard-button"
              onClick={() => {
                setAsking(false);
                stopRun();
                onClose();
              }}
            >
              Stop and close
            </button>
            <button type="button" className="wizard-button wizard-button-primary" autoFocus onClick={() => setAsking(false)}>
              Keep importing
            </button>
          </div>
        </ModalDialog>
      ) : null}
    </>
  );

  function stepView() {
    const button = (label: string, onClick: () => void, options: { primary?: boolean; disabled?: boolean; autoFocus?: boolean } = {}) => (
      <button
        type="button"
        className={options.primary ? 'wizard-button wizard-button-primary' : 'wizard-button'}
        disabled={options.disabled}
        autoFocus={options.autoFocus}
        onClick={onClick}
      >
        {label}
      </button>
    );
    const cancel = button('Cancel', close);
    const changeFile = () => picker.current?.click();
    const toSelect = () => {
      stopRun();
      setState({ step: 'select' });
    };
    switch (state.step) {
      case 'select':
        return {
          titre: 'Import terrain',
          etape: 0,
          body: (
            <>
              <FilePicker
                extensions={IMPORTABLE_EXTENSIONS}
                titre="Drop a gridded survey"
                detail="XYZ text in WGS84 or UTM, EMODnet .emo, GeoTIFF in WGS84 (EPSG:4326), NetCDF / GMT grid"
                onFichiers={([file]) => void openFile(file)}
              />
              <p className="import-note">
                Scattered soundings are not gridded for you. Depths written as positive numbers are fine: you say so on the next step.
              </p>
            </>
          ),
          left: cancel,
          right: button('Import', () => undefined, { primary: true, disabled: true }),
        };
      case 'mapping':
      case 'confirmRaster':
      case 'confirmEmo': {
        const settings = state;
        const ready = settings.step === 'mapping' ? canImportMapping(settings) : settings.tooLarge === null;
        return {
          titre: 'Import terrain',
          etape: 1,
          body: settingsBody(settings, changeFile),
          left: (
            <>
              {cancel}
              {button('Back', toSelect)}
            </>
          ),
          right: button('Import', () => void startImport(settings), { primary: true, disabled: !ready }),
        };
      }
      case 'processing':
        return {
          titre: 'Import terrain',
          etape: 2,
          body: (
            <>
              <FileRow nom={state.origin.file.name} />
              <ProcessingNote phase={state.phase} />
            </>
          ),
          left: button('Cancel', () => cancelImport(state.origin)),
          right: undefined,
        };
      case 'saving':
        return {
          titre: 'Import terrain',
          etape: 2,
          body: (
            <>
              <FileRow nom={state.origin.file.name} />
              <ProcessingNote phase="Adding it to the site" />
            </>
          ),
          left: undefined,
          right: undefined,
        };
      case 'done': {
        const { datasetId, origin } = state;
        return {
          titre: 'Import terrain',
          etape: 2,
          body: <ReviewStep result={state.result} request={state.request} removeError={removeError} />,
          left:
            datasetId !== null && onRemoveFromSite
              ? button(removing ? 'Removing…' : 'Remove from site', () => void remove(datasetId, origin), { disabled: removing })
              : undefined,
          right: button('Done', () => onClose(), { primary: true, autoFocus: true }),
        };
      }
      case 'error': {
        const { origin, retry } = state;
        const left = button('Close', close);
        let right;
        if (retry && origin) {
          right = (
            <>
              {button('Change settings', () => setState(origin))}
              {button('Try again', () => void store(stopRun(), origin, retry), { primary: true })}
            </>
          );
        } else if (origin) {
          right = (
            <>
              {button('Choose another file', toSelect)}
              {button('Change settings', () => setState(origin), { primary: true })}
            </>
          );
        } else {
          right = button('Choose another file', toSelect, { primary: true });
        }
        return { titre: 'Could not import this file', etape: 0, body: <ErrorNote>{state.message}</ErrorNote>, left, right };
      }
    }
  }

  function settingsBody(settings: SettingsState, changeFile: () => void) {
    const change = (
      <button type="button" className="wizard-button" onClick={changeFile}>
        Change…
      </button>
    );
    if (settings.step === 'mapping') {
      return <DescribeStep state={settings} rowCount={rowCount} onChange={setState} onChangeFile={changeFile} />;
    }
    const refusal = settings.tooLarge !== null ? <ErrorNote>{settings.tooLarge}</ErrorNote> : null;
    if (settings.step === 'confirmRaster') {
      const kind = RASTER_NAMES[settings.format];
      return (
        <>
          <FileRow nom={settings.file.name} meta={kind} action={change} />
          {refusal}
          <p className="import-note">
            A {kind} file is already a regular grid: its size, extent and depths are read from the file itself.
            {settings.format === 'geotiff' ? ' Velmora reads GeoTIFF terrains in WGS84 (EPSG:4326).' : ''}
          </p>
        </>
      );
    }
    return (
      <>
        <FileRow nom={settings.file.name} meta="EMODnet .emo" action={change} />
        {refusal}
        <p className="import-note">
          An EMODnet Bathymetry DTM exchange file. Its columns are fixed, so there is nothing to map: its points are gridded as they are. EMODnet depths
          are referenced to LAT (Lowest Astronomical Tide), not mean sea level, so they can differ slightly from GEBCO.
        </p>
      </>
    );
  }
}

// The file whose rows are counted stays the same through an import and back.
function mappingFileOf(state: WizardState): File | null {
  const settings = isSettingsState(state) ? state : 'origin' in state ? state.origin : null;
  return settings?.step === 'mapping' ? settings.file : null;
}
