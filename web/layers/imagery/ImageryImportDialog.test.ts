import { act, cleanup, configure, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { File as NodeFile } from 'node:buffer';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ImageryImportDialog, importButtonLabel, type ReadImagery } from './ImageryImportDialog';
import { ImageryReadError } from './readGeoTiffImagery';
import type { DecodedImagery } from './types';

configure({ asyncUtilTimeout: 5000 });

beforeEach(() => {
  vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(() => [new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const fileNamed = (name: string) => new NodeFile([new Uint8Array([1, 2, 3])], name) as unknown as File;
const picture = (width: number, height: number): ReadImagery => ({
  imagery: { width, height, rgba: new Uint8Array(4), bounds: { west: 0, south: 0, east: 1, north: 1 } },
  bytes: new Uint8Array([7]),
});

interface PendingRead {
  file: File;
  resolve: (read: ReadImagery) => void;
  reject: (error: Error) => void;
}

function renderDialog(onImport = vi.fn(async (_file: File, _imagery: DecodedImagery, _bytes: Uint8Array) => undefined)) {
  const reads: PendingRead[] = [];
  const lire = (file: File) => new Promise<ReadImagery>((resolve, reject) => reads.push({ file, resolve, reject }));
  const onClose = vi.fn();
  render(createElement(ImageryImportDialog, { onImport, onClose, lire }));
  const user = userEvent.setup({ applyAccept: false });
  const choose = (...files: File[]) => user.upload(document.querySelector<HTMLInputElement>('input[type=file]')!, files);
  return { reads, onImport, onClose, user, choose };
}

const footerButton = (name: string | RegExp) => screen.getAllByRole('button', { name }).find((b) => b.closest('.modal-pied'))! as HTMLButtonElement;
const rowTexts = () => [...document.querySelectorAll('.coq-fichier')].map((row) => row.textContent);

describe('the imagery import dialog', () => {
  it('shows the picker with its texts and takes only the GeoTIFFs of a choice', async () => {
    const { choose, reads } = renderDialog();
    expect(screen.getByRole('dialog', { name: 'Import imagery' })).toBeTruthy();
    expect(screen.getByText('Drop one or more GeoTIFFs')).toBeTruthy();
    expect(screen.getByText('WGS84 or UTM, up to 20 km across')).toBeTruthy();
    expect(document.querySelector('input[type=file]')!.getAttribute('accept')).toBe('.tif,.tiff,image/tiff');
    await choose(fileNamed('reef.TIF'), fileNamed('photo.jpg'), fileNamed('wreck.tiff'));
    expect(reads.map((r) => r.file.name)).toEqual(['reef.TIF', 'wreck.tiff']);
    expect(rowTexts()).toEqual(['reef.TIFReading…', 'wreck.tiffReading…']);
    await act(async () => reads[0].resolve(picture(12000, 800)));
    expect(rowTexts()[0]).toBe('reef.TIF12,000 × 800 px');
  });

  it("tries a choice with no GeoTIFF and shows the reader's own message, or wraps any other failure", async () => {
    const { choose, reads } = renderDialog();
    await choose(fileNamed('photo.jpg'), fileNamed('notes.txt'));
    expect(reads).toHaveLength(2);
    await act(async () => {
      reads[0].reject(new ImageryReadError('"photo.jpg" is not georeferenced.'));
      reads[1].reject(new Error('Bad magic'));
    });
    expect(rowTexts()).toEqual(['photo.jpg"photo.jpg" is not georeferenced.', "notes.txtCouldn't read this file: Bad magic"]);
    expect(footerButton('Import').disabled).toBe(true);
  });

  it('drops the answers of reads still running when the choice changes', async () => {
    const { choose, reads, user } = renderDialog();
    await choose(fileNamed('old.tif'));
    await user.click(footerButton('Change…'));
    await choose(fileNamed('new.tif'));
    await act(async () => reads[0].resolve(picture(10, 10)));
    expect(rowTexts()).toEqual(['new.tifReading…']);
    await act(async () => reads[1].resolve(picture(20, 30)));
    expect(rowTexts()).toEqual(['new.tif20 × 30 px']);
  });

  it.each([
    [0, false, 'Import'],
    [1, false, 'Import'],
    [3, false, 'Import 3 files'],
    [3, true, 'Importing…'],
  ])('labels the button for %i ready files (importing: %s) as "%s"', (ready, importing, label) => {
    expect(importButtonLabel(ready, importing)).toBe(label);
  });

  it('keeps the button off while a file is read or none is ready', async () => {
    const { choose, reads } = renderDialog();
    expect(footerButton('Import').disabled).toBe(true);
    await choose(fileNamed('a.tif'), fileNamed('b.tif'));
    await act(async () => reads[0].resolve(picture(1, 1)));
    expect(footerButton('Import').disabled).toBe(true);
    await act(async () => reads[1].reject(new Error('truncated')));
    expect(footerButton('Import').disabled).toBe(false);
    await act(async () => reads[1].resolve(picture(1, 1)));
    expect(footerButton('Import').disabled).toBe(false);
  });

  it('imports the ready files one after another, goes on past a failure, refuses to close meanwhile and sums up', async () => {
    const pending: { name: string; settle: (error?: Error) => void }[] = [];
    const onImport = vi.fn(
      (file: File) => new Promise<undefined>((resolve, reject) => pending.push({ name: file.name, settle: (e) => (e ? reject(e) : resolve(undefined)) })),
    );
    const { choose, reads, user, onClose } = renderDialog(onImport);
    await choose(fileNamed('a.tif'), fileNamed('b.tif'), fileNamed('c.tif'));
    await act(async () => reads.forEach((r, i) => r.resolve(picture(i + 1, 1))));
    await user.click(footerButton('Import 3 files'));
    expect(footerButton('Importing…').disabled).toBe(true);
    expect(pending.map((p) => p.name)).toEqual(['a.tif']);
    expect(rowTexts()[0]).toBe('a.tifImporting…');
    await user.keyboard('{Escape}');
    expect((screen.getByRole('button', { name: 'Close' }) as HTMLButtonElement).disabled).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => pending[0].settle());
    await waitFor(() => expect(pending).toHaveLength(2));
    await act(async () => pending[1].settle(new Error('Import a terrain first. The imagery is draped on it.')));
    await waitFor(() => expect(pending).toHaveLength(3));
    await act(async () => pending[2].settle());
    await waitFor(() => expect(screen.getByText('are in the site.', { exact: false })).toBeTruthy());
    expect(rowTexts()).toEqual(['a.tifImported', 'b.tifImport a terrain first. The imagery is draped on it.', 'c.tifImported']);
    expect(document.querySelector('.imagerie-bilan')!.innerHTML).toBe('<strong>2 images</strong> are in the site.');
    expect([...document.querySelectorAll('.modal-pied button')].map((b) => b.textContent)).toEqual(['Done']);
    await user.click(footerButton('Done'));
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('names the one file imported in the summary', async () => {
    const { choose, reads, user, onImport } = renderDialog();
    await choose(fileNamed('site_bp_2024.tif'));
    await act(async () => reads[0].resolve(picture(4, 4)));
    await user.click(footerButton('Import'));
    await waitFor(() => expect(document.querySelector('.imagerie-bilan')).toBeTruthy());
    expect(document.querySelector('.imagerie-bilan')!.innerHTML).toBe('<strong>site_bp_2024.tif</strong> is in the site.');
    expect(onImport.mock.calls[0][0].name).toBe('site_bp_2024.tif');
    expect(onImport.mock.calls[0][2]).toEqual(new Uint8Array([7]));
  });
});
