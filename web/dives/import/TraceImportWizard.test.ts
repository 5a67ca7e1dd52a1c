import { act, cleanup, configure, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { readFileSync } from 'node:fs';
import { File as NodeFile } from 'node:buffer';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TraceSample } from '../recording/types';
import { parseNavigationLog, type NavigationLogResult } from './navigationLog';
import { TraceImportWizard, type TraceImportWizardProps } from './TraceImportWizard';

configure({ asyncUtilTimeout: 5000 });

beforeEach(() => {
  vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(() => [new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const fixture = (name: string) => readFileSync(`web/dives/import/testing/${name}`, 'utf8');
const csvFile = (text: string, name = 'dive 042.csv') => new NodeFile([text], name) as unknown as File;

/** A read the test settles by hand. */
interface PendingRead {
  file: File;
  signal: AbortSignal;
  resolve: (result: NavigationLogResult) => void;
  reject: (error: Error) => void;
}

function renderWizard(props: Partial<TraceImportWizardProps> = {}) {
  const reads: PendingRead[] = [];
  const read = (file: File, signal: AbortSignal) =>
    new Promise<NavigationLogResult>((resolve, reject) => reads.push({ file, signal, resolve, reject }));
  const onImport = vi.fn<(name: string, points: TraceSample[]) => Promise<unknown>>(async () => undefined);
  const onClose = vi.fn();
  const all: TraceImportWizardProps = { onImport, onClose, read, ...props };
  render(createElement(TraceImportWizard, all));
  const user = userEvent.setup();
  const choose = async (file: File) => user.upload(document.querySelector<HTMLInputElement>('input[type=file]')!, file);
  return { reads, onImport: all.onImport as typeof onImport, onClose, user, choose };
}

// A real parse of a file: the result the worker would answer.
const parsedBy = (text: string) => async (file: File) => {
  void file;
  return parseNavigationLog(text);
};

const button = (name: string) => screen.getByRole('button', { name });
const stepNames = () => [...document.querySelectorAll('.dlg-etapes li')].map((e) => e.textContent);
const footerButton = (name: string) => screen.getAllByRole('button', { name }).find((b) => b.closest('.modal-pied'))!;

describe('the navigation-log import wizard', () => {
  it('reads a file, reviews what it found and imports the points under the name typed', async () => {
    const { choose, reads, onImport, onClose, user } = renderWizard();
    expect(screen.getByRole('dialog', { name: 'Import a navigation log' })).toBeTruthy();
    expect(screen.getByText('Drop a navigation log')).toBeTruthy();
    expect(screen.getByText('A WHOI / SCS navigation CSV export')).toBeTruthy();
    expect(screen.getByText(/^Position \(lat \/ lon\) is required; depth, heading, pitch, roll and speed are used when present/)).toBeTruthy();
    expect(button('Import')).toHaveProperty('disabled', true);
    expect(stepNames()).toEqual(['1File', '2Review']);

    await choose(csvFile(fixture('subsea_source.csv')));
    expect(screen.getByRole('status').textContent).toBe('Reading navigation data…');
    await act(async () => reads[0].resolve(parseNavigationLog(fixture('subsea_source.csv'))));

    const name = screen.getByRole('textbox', { name: 'Track name' }) as HTMLInputElement;
    expect(name.value).toBe('dive 042');
    expect(screen.getByText('dive 042.csv')).toBeTruthy();
    expect(screen.getByText('Points').nextSibling?.textContent).toBe('2');
    expect(screen.getByText('Duration').nextSibling?.textContent).toBe('0:01');
    expect(screen.getByText('This file logs more than one position source (Vehicle USBL, Ship GPS): using Vehicle USBL.')).toBeTruthy();
    expect(screen.queryByText(/No depth channel/)).toBeNull();
    expect(screen.getByText('No heading channel found in this file: heading is derived from consecutive GPS fixes (course over ground), which can be noisy at low speed.')).toBeTruthy();

    await user.clear(name);
    await user.type(name, '  Dive 7  {Enter}');
    await waitFor(() => expect(onClose).toHaveBeenCalledOnce());
    expect(onImport).toHaveBeenCalledOnce();
    const [savedName, points] = onImport.mock.calls[0];
    expect(savedName).toBe('Dive 7');
    expect(points.map((p) => p.depth)).toEqual([1200, 1201.5]);
  });

  it('shows the figures of a long log and the depth warning, and names a blank track "Imported track"', async () => {
    const rows = Array.from({ length: 3 * 3600 + 2 }, (_, i) => `LatLongObs,${i},${new Date(Date.UTC(2019, 2, 4, 12) + i * 1000).toISOString()},43.1,5.9`);
    const text = ['LatLongObs,ObsUID,TimeStamp,Latitude,Longitude', ...rows].join('\n');
    const { choose, onImport, user } = renderWizard({ read: parsedBy(text) });
    await choose(csvFile(text, 'long.log.csv'));
    const name = await screen.findByRole('textbox', { name: 'Track name' });
    expect((name as HTMLInputElement).value).toBe('long.log');
    expect(screen.getByText('Points').nextSibling?.textContent).toBe('10,802');
    expect(screen.getByText('Duration').nextSibling?.textContent).toBe('3:00:01');
    expect(screen.getByText("No depth channel found in this file: every point's depth is set to 0 (surface).")).toBeTruthy();
    expect(screen.queryByText(/more than one position source/)).toBeNull();
    await user.clear(name);
    await user.type(name, '   ');
    await user.click(button('Import'));
    await waitFor(() => expect(onImport).toHaveBeenCalledOnce());
    expect(onImport.mock.calls[0][0]).toBe('Imported track');
  });

  it('stays busy while saving, keeps the review on a failed save and closes once a retry saves', async () => {
    let settle!: { resolve: () => void; reject: (e: Error) => void };
    const onImport = vi.fn(() => new Promise<void>((resolve, reject) => (settle = { resolve, reject })));
    const { choose, onClose, user } = renderWizard({ onImport, read: parsedBy(fixture('derived_heading.csv')) });
    await choose(csvFile(fixture('derived_heading.csv')));
    await user.type(await screen.findByRole('textbox', { name: 'Track name' }), '{Enter}{Enter}');

    expect(onImport).toHaveBeenCalledOnce();
    expect(button('Importing…')).toHaveProperty('disabled', true);
    expect(button('Cancel')).toHaveProperty('disabled', true);
    expect(button('Back')).toHaveProperty('disabled', true);
    await user.keyboard('{Escape}');
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog', { name: 'Import a navigation log' })).toBeTruthy();

    await act(async () => settle.reject(new Error('disk full')));
    expect(screen.getByRole('alert').textContent).toBe('Could not save the track: disk full');
    expect(onClose).not.toHaveBeenCalled();
    await user.click(button('Retry'));
    expect(screen.queryByRole('alert')).toBeNull();
    await act(async () => settle.resolve());
    expect(onClose).toHaveBeenCalledOnce();
    expect(onImport).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['the parser’s own message', parsedBy(fixture('channels_only.csv')), 'No position data (LatLongObs/GPSLatLongObs) found in this file.'],
    ['any other failure after "Failed to read: "', async () => Promise.reject(new Error('the file is larger than 256 MB.')), 'Failed to read: the file is larger than 256 MB.'],
  ])('shows %s, and "Try again" goes back to the file', async (_, read, message) => {
    const { choose, onClose, user } = renderWizard({ read });
    await choose(csvFile('x'));
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(footerButton('Close')).toBeTruthy();
    await user.click(button('Try again'));
    expect(screen.getByText('Drop a navigation log')).toBeTruthy();
    await user.click(button('Cancel'));
    expect(onClose).toHaveBeenCalledOnce();
  });

  it.each([
    ['Back', false],
    ['Cancel', true],
  ])('%s ends a read in progress', async (label, closes) => {
    const { choose, reads, onClose, user } = renderWizard();
    await choose(csvFile(fixture('subsea_source.csv')));
    await user.click(button(label));
    expect(reads[0].signal.aborted).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(closes ? 1 : 0);
    // An answer after the end changes nothing.
    await act(async () => reads[0].resolve(parseNavigationLog(fixture('subsea_source.csv'))));
    expect(screen.queryByRole('textbox', { name: 'Track name' })).toBeNull();
    if (!closes) expect(screen.getByText('Drop a navigation log')).toBeTruthy();
  });

  it('ends its read when it closes', async () => {
    const { choose, reads } = renderWizard();
    await choose(csvFile(fixture('subsea_source.csv')));
    cleanup();
    expect(reads[0].signal.aborted).toBe(true);
  });
});
