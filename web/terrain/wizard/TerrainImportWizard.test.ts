import { act, cleanup, configure, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { File as NodeFile } from 'node:buffer';
import { createElement, StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ImportResult } from '../terrainTypes';
import { IMPORT_CANCELLED, type ImportRequest } from '../worker/import.protocol';
import type { ImportRun } from '../worker/runImportWorker';
import { TerrainImportWizard, type TerrainImportWizardProps } from './TerrainImportWizard';

// Files are read and counted asynchronously: room for a loaded machine.
configure({ asyncUtilTimeout: 5000 });

// jsdom lays nothing out and its File cannot be read; the dialog's focus rules need boxes, the wizard needs text().
beforeEach(() => {
  vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(() => [new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const XYZ = 'lon lat depth\n5.0 43.0 12\n5.1 43.0 13\n5.2 43.0 14\n';
const textFile = (text = XYZ, name = 'bay.xyz') => new NodeFile([text], name) as unknown as File;

function resultOf(name = 'bay.xyz'): ImportResult {
  return {
    metadata: {
      sourceFileName: name,
      pointCount: 3,
      skippedRows: 0,
      lonRange: { min: 5, max: 5.2 },
      latRange: { min: 43, max: 43 },
      elevationRange: { min: -14, max: -12 },
      center: { lon: 5.1, lat: 43 },
      gridWidth: 3,
      gridHeight: 1,
      resolutionLonDeg: 0.1,
      resolutionLatDeg: 0.1,
      approxWidthMeters: 16_000,
      approxHeightMeters: 100,
      missingCells: 0,
    },
    origin: { lon: 5.1, lat: 43, elevation: 0 },
    naturalOrigin: { lon: 5.1, lat: 43, elevation: 0 },
    mesh: { resolutionMeters: 8000 } as ImportResult['mesh'],
  };
}

/** A worker run the test settles by hand. */
interface FakeRun {
  request: ImportRequest;
  phase: (text: string) => void;
  resolve: (result: ImportResult) => void;
  reject: (error: Error) => void;
  cancelled: boolean;
}

function fakeWorker() {
  const runs: FakeRun[] = [];
  const runImport = (request: ImportRequest, onPhase?: (phase: string) => void): ImportRun => {
    let resolve!: (r: ImportResult) => void;
    let reject!: (e: Error) => void;
    const result = new Promise<ImportResult>((res, rej) => ((resolve = res), (reject = rej)));
    const run: FakeRun = { request, phase: (text) => onPhase?.(text), resolve, reject, cancelled: false };
    runs.push(run);
    return {
      result,
      cancel: () => {
        run.cancelled = true;
        reject(new Error(IMPORT_CANCELLED));
      },
    };
  };
  return { runs, runImport };
}

function renderWizard(props: Partial<TerrainImportWizardProps> = {}) {
  const worker = fakeWorker();
  const onImported = vi.fn(async () => 'dataset-1' as string | null);
  const onClose = vi.fn();
  const all = { onClose, onImported, runImport: worker.runImport, fichierInitial: textFile(), ...props };
  const view = render(createElement(TerrainImportWizard, all));
  return { ...view, ...worker, onImported: all.onImported, onClose, user: userEvent.setup(), rerenderWith: (p: Partial<TerrainImportWizardProps>) => view.rerender(createElement(TerrainImportWizard, { ...all, ...p })) };
}

const importButton = () => screen.getByRole('button', { name: 'Import' });

describe('the terrain import wizard', () => {
  it('describes a text file, imports it with progress and reviews what was built', async () => {
    const { user, runs, onImported, onClose } = renderWizard();
    await screen.findByText('3 rows · 3 columns');
    expect(screen.getByRole('switch', { name: 'First row is a header' })).toHaveProperty('ariaChecked', 'true');
    expect(screen.getByRole('switch', { name: /Values are depths \(positive down\)\s*· set because every value is positive/ })).toBeTruthy();
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(1));
    expect(runs[0].request).toMatchObject({ format: 'xyz', delimiter: 'space', hasHeader: true, elevationSign: 'depth', mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 } });
    act(() => runs[0].phase('Building the terrain (3 of 10)'));
    expect(screen.getByRole('status').textContent).toBe('Building the terrain (3 of 10)…');
    await act(async () => runs[0].resolve(resultOf()));
    await screen.findByText('is in the site.', { exact: false });
    expect(onImported).toHaveBeenCalledWith(resultOf(), runs[0].request);
    expect(screen.getByText('Soundings').nextSibling?.textContent).toBe('3');
    expect(screen.getByText('16.0 × 0.1 km')).toBeTruthy();
    expect(document.activeElement?.textContent).toBe('Done');
    await user.click(screen.getByRole('button', { name: 'Done' }));
    expect(onClose).toHaveBeenCalled();
  });

  it('lets only the newest run change the state', async () => {
    const { user, runs } = renderWizard();
    await screen.findByText('3 rows · 3 columns');
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(1));
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(2));
    expect(runs[0].cancelled).toBe(true);
    act(() => runs[0].phase('Gridding'));
    await act(async () => runs[0].resolve(resultOf('old.xyz')));
    expect(screen.getByRole('status').textContent).toBe('Reading the file…');
    act(() => runs[1].phase('Gridding'));
    expect(screen.getByRole('status').textContent).toBe('Gridding…');
  });

  it('returns to Describe with every setting kept when cancelled while building the terrain', async () => {
    const { user, runs } = renderWizard({ fichierInitial: textFile('523000\t4812000\t35\n523010\t4812000\t36\n', 'utm.txt') });
    await screen.findByText("Type the survey's UTM zone (1–60): it cannot be read from the numbers.");
    expect((importButton() as HTMLButtonElement).disabled).toBe(true);
    const zone = screen.getByRole('textbox', { name: 'UTM zone' });
    await user.clear(zone);
    await user.type(zone, '31');
    await user.tab();
    await user.click(screen.getByRole('radio', { name: 'S' }));
    await user.click(screen.getByRole('switch', { name: /Values are depths/ }));
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(1));
    expect(runs[0].request).toMatchObject({ coordinateSystem: { kind: 'utm', zone: 31, hemisphere: 'S' }, elevationSign: 'elevation' });
    act(() => runs[0].phase('Building the terrain (1 of 4)'));
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect((screen.getByRole('textbox', { name: 'UTM zone' }) as HTMLInputElement).value).toBe('31');
    expect(screen.getByRole('radio', { name: 'S' }).getAttribute('aria-checked')).toBe('true');
    expect(screen.getByRole('switch', { name: /Values are depths/ }).getAttribute('aria-checked')).toBe('false');
    expect(screen.getByText('2 rows · 3 columns')).toBeTruthy();
  });

  it('asks before closing while the worker runs', async () => {
    const { user, runs, onClose } = renderWizard();
    await screen.findByText('3 rows · 3 columns');
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(1));
    await user.click(screen.getAllByRole('button', { name: 'Close' })[0]);
    const question = screen.getByRole('dialog', { name: 'Stop importing this file?' });
    expect(within(question).getByText('bay.xyz is still being read. Closing now stops it, and nothing is added to the site.')).toBeTruthy();
    expect(document.activeElement?.textContent).toBe('Keep importing');
    await user.click(within(question).getByRole('button', { name: 'Keep importing' }));
    expect(onClose).not.toHaveBeenCalled();
    expect(runs[0].cancelled).toBe(false);
    await user.click(screen.getAllByRole('button', { name: 'Close' })[0]);
    await user.click(screen.getByRole('button', { name: 'Stop and close' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(runs[0].cancelled).toBe(true);
  });

  it.each([
    ['a thrown store', () => Promise.reject(new Error('disk full')), 'Could not add bay.xyz to the site: disk full'],
    ['a null store', () => Promise.resolve(null), 'Could not add bay.xyz to the site.'],
  ])('after %s, "Try again" stores again without running the worker', async (_name, firstStore, message) => {
    const onImported = vi.fn().mockImplementationOnce(firstStore).mockResolvedValue('dataset-2');
    const { user, runs } = renderWizard({ onImported });
    await screen.findByText('3 rows · 3 columns');
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(1));
    await act(async () => runs[0].resolve(resultOf()));
    await screen.findByText(message);
    expect(screen.getByRole('heading').textContent).toBe('Could not import this file');
    expect(screen.getByRole('button', { name: 'Change settings' })).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Try again' }));
    await screen.findByText('is in the site.', { exact: false });
    expect(onImported).toHaveBeenCalledTimes(2);
    expect(onImported.mock.calls[1]).toEqual(onImported.mock.calls[0]);
    expect(runs).toHaveLength(1);
  });

  it('removes the terrain again, or says why it could not', async () => {
    const onRemoveFromSite = vi.fn().mockRejectedValueOnce(new Error('the file is locked')).mockResolvedValue(undefined);
    const { user, runs } = renderWizard({ onRemoveFromSite });
    await screen.findByText('3 rows · 3 columns');
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(1));
    await act(async () => runs[0].resolve(resultOf()));
    await user.click(await screen.findByRole('button', { name: 'Remove from site' }));
    await screen.findByText('Could not remove it: the file is locked');
    await user.click(screen.getByRole('button', { name: 'Remove from site' }));
    await screen.findByText('3 rows · 3 columns');
    expect(onRemoveFromSite).toHaveBeenLastCalledWith('dataset-1');
  });

  it('shows a worker failure with a way back to the settings', async () => {
    const { user, runs } = renderWizard();
    await screen.findByText('3 rows · 3 columns');
    await user.click(importButton());
    await waitFor(() => expect(runs).toHaveLength(1));
    await act(async () => runs[0].reject(new Error('No valid points in the file.')));
    await screen.findByText('No valid points in the file.');
    await user.click(screen.getByRole('button', { name: 'Change settings' }));
    expect(importButton()).toBeTruthy();
  });

  it.each([
    ['a PNG', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0]), 'chart.png', 'is not a terrain file Velmora can read'],
  ])('refuses %s and offers another file', async (_name, content, name, text) => {
    const { user } = renderWizard({ fichierInitial: new NodeFile([content], name) as unknown as File });
    await screen.findByText(text, { exact: false });
    await user.click(screen.getByRole('button', { name: 'Choose another file' }));
    expect(screen.getByText('Drop a gridded survey')).toBeTruthy();
  });

  it('keeps an oversized text file in Describe with Import disabled', async () => {
    renderWizard({ limites: { text: 10, raster: 10 } });
    await screen.findByText('"bay.xyz" is too large to import as text (1 MB, at most 1 MB). Save it as a GeoTIFF or NetCDF grid, or split it into smaller files.');
    await screen.findByText('3 rows · 3 columns');
    expect((importButton() as HTMLButtonElement).disabled).toBe(true);
  });

  it('starts the initial file under StrictMode too', async () => {
    const worker = fakeWorker();
    render(createElement(StrictMode, null, createElement(TerrainImportWizard, { onClose: () => {}, onImported: async () => null, runImport: worker.runImport, fichierInitial: textFile() })));
    await screen.findByText('3 rows · 3 columns');
  });

  it('starts once for each new initial file', async () => {
    const { rerenderWith } = renderWizard();
    await screen.findByText('3 rows · 3 columns');
    rerenderWith({ fichierInitial: textFile('lon lat depth\n5 43 1\n', 'second.xyz') });
    await screen.findByText('1 row · 3 columns');
    expect(screen.getByText('second.xyz')).toBeTruthy();
  });
});
