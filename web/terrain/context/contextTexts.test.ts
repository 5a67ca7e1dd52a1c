import { describe, expect, it } from 'vitest';
import { gebcoGridOf } from '../fixture/contextSurvey';
import { dataRows, statusLine } from './contextTexts';

const base = { error: null, hasCache: false, marginKm: 20, loadedMarginKm: 20 };

describe('the status line', () => {
  it.each([
    [{ status: 'idle' }, 'faible', 'Not loaded', 'Load', false],
    [{ status: 'downloading' }, 'actif', 'Downloading from GEBCO…', null, true],
    [{ status: 'processing' }, 'actif', 'Building the surface…', null, true],
    [{ status: 'error', error: 'Reduce the context margin.' }, 'danger', 'Could not load — Reduce the context margin.', 'Retry', false],
    [{ status: 'error' }, 'danger', 'Could not load — unknown error', 'Retry', false],
    [{ status: 'ready' }, 'succes', 'Loaded', null, false],
    [{ status: 'ready', hasCache: true, marginKm: 35 }, 'succes', 'Loaded · cached', 'Apply', false],
  ] as const)('%o reads %s "%s"', (state, tone, text, action, busy) => {
    expect(statusLine({ ...base, ...state })).toEqual({ tone, text, action, busy });
  });
});

describe('the data rows', () => {
  it('gives source, version, resolution, date, extent and margin', () => {
    const grid = gebcoGridOf(4.9, 42.95, 3, 3, 0.05, () => -100);
    expect(dataRows(grid, 12.25)).toEqual([
      ['Source', 'GEBCO'],
      ['Version', 'GEBCO_2026'],
      ['Resolution', '15″'],
      ['Downloaded', new Date(Date.UTC(2026, 11, 1, 9, 30)).toLocaleString('en-US', { dateStyle: 'medium', timeStyle: 'short' })],
      ['Latitude', '42.95° to 43.05°'],
      ['Longitude', '4.90° to 5.00°'],
      ['Loaded margin', '12.3 km'],
    ]);
  });
});
