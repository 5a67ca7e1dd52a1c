import { act, cleanup, configure, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { File as NodeFile } from 'node:buffer';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ShapefileImportDialog, shapefileImportLabel } from './ShapefileImportDialog';
import type { ParsedShapefileSet } from './types';
import type { StoredShapefileParts } from './vectorFiles';

configure({ asyncUtilTimeout: 5000 });

beforeEach(() => {
  vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(() => [new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const DIR = join(dirname(fileURLToPath(import.meta.url)), '../../../tests/fixtures/shapefile');
const fixture = (file: string, as = file) => new NodeFile([readFileSync(join(DIR, file))], as) as unknown as File;
const textFile = (text: string, name: string) => new NodeFile([text], name) as unknown as File;

type OnImport = (name: string, parsed: ParsedShapefileSet, sources: StoredShapefileParts) => Promise<unknown>;

function renderDialog(onImport: OnImport = vi.fn(async () => undefined)) {
  const onClose = vi.fn();
  render(createElement(ShapefileImportDialog, { onImport, onClose }));
  const user = userEvent.setup({ applyAccept: false });
  const choose = (...files: File[]) => user.upload(document.querySelector<HTMLInputElement>('input[type=file]')!, files);
  return { onImport, onClose, user, choose };
}

const footerButton = (name: string | RegExp) => screen.getAllByRole('button', { name }).find((b) => b.closest('.modal-pied'))! as HTMLButtonElement;
const rowTexts = () => [...document.querySelectorAll('.coq-fichier')].map((row) => row.textContent);

describe('the shapefile import dialog', () => {
  it('groups the chosen files into sets, reviews each, and imports the ready ones one after another', async () => {
    const imported: [string, string, boolean][] = [];
    const onImport = vi.fn(async (name: string, parsed: ParsedShapefileSet, sources: StoredShapefileParts) => {
      imported.push([name, parsed.geometryType, typeof sources.prj === 'string']);
      if (name === 'lakes') throw new Error('Import a terrain first. The shapefile is draped on it.');
    });
    const { choose, user } = renderDialog(onImport);
    expect(screen.getByRole('dialog', { name: 'Import shapefile' })).toBeTruthy();
    expect(screen.getByText("Drop a shapefile's files together")).toBeTruthy();
    expect(screen.getByText('.shp with its .dbf (attributes) and .prj (coordinate system)')).toBeTruthy();
    expect(document.querySelector('input[type=file]')!.getAttribute('accept')).toBe('.shp,.dbf,.prj,.cpg');

    await choose(
      fixture('roads.shp'), fixture('roads.dbf'), fixture('roads.prj'), fixture('lakes.shp'),
      fixture('wrecks1252.dbf', 'wrecks.dbf'), fixture('utm31n.shp', 'broken.shp'), textFile('not a projection', 'broken.prj'),
    );
    await waitFor(() => expect(rowTexts().some((t) => t!.includes('Reading…'))).toBe(false));
    expect(rowTexts()).toEqual([
      'roadsLines · 2 features',
      'lakesPolygons · 1 feature · no .prj (assumed WGS84) · no attributes',
      'wrecksNo .shp file in this selection.',
      'broken"broken"\'s .prj could not be parsed: Could not parse to valid json: not a projection. Re-export from QGIS/ArcGIS as WGS84 (EPSG:4326) instead.',
    ]);
    expect(footerButton('Import 2 shapefiles').disabled).toBe(false);

    await user.click(footerButton('Import 2 shapefiles'));
    await waitFor(() => expect(footerButton('Done')).toBeTruthy());
    expect(imported).toEqual([
      ['roads', 'polyline', true],
      ['lakes', 'polygon', false],
    ]);
    expect(rowTexts().slice(0, 2)).toEqual(['roadsImported', 'lakesImport a terrain first. The shapefile is draped on it.']);
    expect(document.querySelector('.imagerie-bilan')!.textContent).toBe('roads is in the site.');
  });

  it('drops reads still running on a new choice, and never closes while importing', async () => {
    let release: () => void = () => undefined;
    const onImport = vi.fn(() => new Promise<void>((resolve) => (release = resolve)));
    const { choose, user, onClose } = renderDialog(onImport);
    await choose(fixture('roads.shp'), fixture('roads.dbf'));
    await user.click(footerButton('Change…'));
    await choose(fixture('lakes.shp'), fixture('targets.shp'), fixture('targets.dbf'));
    await waitFor(() => expect(footerButton('Import 2 shapefiles').disabled).toBe(false));
    expect(rowTexts().map((t) => t!.split(/[A-Z]/)[0])).toEqual(['lakes', 'targets']);
    await user.click(footerButton('Import 2 shapefiles'));
    expect(footerButton('Importing…').disabled).toBe(true);
    await user.keyboard('{Escape}');
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => release());
    await act(async () => release());
    await waitFor(() => expect(footerButton('Done')).toBeTruthy());
    expect(document.querySelector('.imagerie-bilan')!.textContent).toBe('2 shapefiles are in the site.');
    await user.click(footerButton('Done'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    [0, false, 'Import'],
    [1, false, 'Import'],
    [3, false, 'Import 3 shapefiles'],
    [3, true, 'Importing…'],
  ])('labels its button for %i ready sets (importing: %s) "%s"', (ready, importing, label) => {
    expect(shapefileImportLabel(ready, importing)).toBe(label);
  });
});
