import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement, useEffect } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../data';
import type { LeaveGuard, LeaveGuardState } from '../shell';
import { giveDisplayedElementsABox, useFakeHost, type Answer } from '../shell/testing';
import { App, SILENT_UPDATE_CHECK_MS } from './App';

// The root's update duties, over a home screen and a viewer that stand in for the real ones.

const idle: LeaveGuardState = { enregistrements: [], importEnCours: false, brouillonCamera: false };
const viewer = vi.hoisted(() => ({
  state: null as unknown as LeaveGuardState,
  order: [] as string[],
}));

vi.mock('../viewer', () => ({
  ProjectViewer({ onGardeSortie }: { onGardeSortie(g: LeaveGuard | null): void }) {
    useEffect(() => {
      onGardeSortie({
        etat: () => viewer.state,
        arreterEtEnregistrer: async () => void viewer.order.push('stopped and saved'),
        savePending: async () => void viewer.order.push('pending writes stored'),
      });
      return () => onGardeSortie(null);
    }, [onGardeSortie]);
    return createElement('div', { 'data-testid': 'viewer' });
  },
}));

vi.mock('../home', () => ({
  HomeScreen: (props: { onOpenProject(p: ProjectRow): void; onOpenUpdates(): void; onOpenWhatsNew(): void; majDisponible: string | null }) =>
    createElement(
      'div',
      null,
      createElement('button', { onClick: () => props.onOpenProject(project) }, 'Open Lac Bleu'),
      createElement('button', { onClick: props.onOpenUpdates }, 'Updates'),
      createElement('button', { onClick: props.onOpenWhatsNew }, "What's new"),
      createElement('output', { 'data-testid': 'maj' }, props.majDisponible ?? 'none'),
    ),
}));

const project = { id: 'p1', name: 'Lac Bleu' } as ProjectRow;
const release = { version: '3.21.0', currentVersion: '3.20.0', notes: null, date: null };

let answers: Record<string, Answer | (() => Promise<Answer>)>;
const host = useFakeHost((cmd) => {
  if (cmd === 'updates_install_and_restart') viewer.order.push('installed');
  const answer = answers[cmd] ?? { ok: true, value: null };
  return typeof answer === 'function' ? answer() : answer;
});
const checks = () => host.calls.filter((c) => c.cmd === 'updates_check').length;
const updateDialog = () => screen.queryByRole('dialog', { name: 'Software update' });
const offered = () => screen.getByTestId('maj').textContent;

beforeAll(async () => {
  await Promise.all([import('../viewer'), import('../home')]);
});
beforeEach(giveDisplayedElementsABox);
beforeEach(() => {
  localStorage.clear();
  viewer.state = idle;
  viewer.order = [];
  answers = { 'plugin:app|version': { ok: true, value: '3.20.0' }, updates_check: { ok: true, value: release } };
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

async function start() {
  const view = render(createElement(App));
  // The home screen's chunk is a promise: let it settle.
  for (let i = 0; i < 5 && !screen.queryByRole('button', { name: 'Open Lac Bleu' }); i++) await act(() => vi.advanceTimersByTimeAsync(0));
  screen.getByRole('button', { name: 'Open Lac Bleu' });
  return view;
}
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('the silent update check', () => {
  it('offers a new version once, 5 s after start, and the home screen keeps showing it', async () => {
    await start();
    await wait(SILENT_UPDATE_CHECK_MS - 10);
    expect(checks()).toBe(0);
    await wait(10);
    expect(within(updateDialog()!).getByRole('button', { name: 'Download update' })).toBeTruthy();
    expect(localStorage.getItem('velmora3.updateOfferedVersion')).toBe('3.21.0');
    expect(offered()).toBe('3.21.0');
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    cleanup();

    // The next start finds the same version: told on the home screen, not offered again.
    await start();
    await wait(SILENT_UPDATE_CHECK_MS);
    expect(checks()).toBe(2);
    expect(updateDialog()).toBeNull();
    expect(offered()).toBe('3.21.0');
  });

  it('neither offers nor remembers a version over an open project', async () => {
    await start();
    fireEvent.click(screen.getByRole('button', { name: 'Open Lac Bleu' }));
    await wait(0);
    screen.getByTestId('viewer');
    await wait(SILENT_UPDATE_CHECK_MS);
    expect(checks()).toBe(1);
    expect(updateDialog()).toBeNull();
    expect(localStorage.getItem('velmora3.updateOfferedVersion')).toBeNull();
  });

  it('shows nothing when it fails', async () => {
    answers.updates_check = { ok: false, error: 'error sending request: connection refused' };
    await start();
    await wait(SILENT_UPDATE_CHECK_MS);
    expect(checks()).toBe(1);
    expect(updateDialog()).toBeNull();
    expect(offered()).toBe('none');
    // Opened later, the dialog checks again and words the failure.
    fireEvent.click(screen.getByRole('button', { name: 'Updates' }));
    await wait(0);
    expect(checks()).toBe(2);
    expect(within(updateDialog()!).getByRole('alert').textContent).toMatch(/^Couldn't reach the update server/);
  });

  it('does not overtake a download the crew started first', async () => {
    let finish: (a: Answer) => void = () => undefined;
    answers.updates_download = () => new Promise((resolve) => (finish = resolve));
    await start();
    fireEvent.click(screen.getByRole('button', { name: 'Updates' }));
    await wait(0);
    fireEvent.click(within(updateDialog()!).getByRole('button', { name: 'Download update' }));
    await wait(SILENT_UPDATE_CHECK_MS);
    expect(checks()).toBe(1);
    expect(offered()).toBe('3.21.0');
    await act(async () => finish({ ok: true, value: null }));
    expect(within(updateDialog()!).getByRole('button', { name: 'Restart to update' })).toBeTruthy();
  });
});

describe('restarting to update', () => {
  it('asks the leave guard first: a recording is stopped and saved, the pending writes stored, then the install runs', async () => {
    await start();
    fireEvent.click(screen.getByRole('button', { name: 'Updates' }));
    await wait(0);
    fireEvent.click(within(updateDialog()!).getByRole('button', { name: 'Download update' }));
    await wait(0);
    // A project opened behind the dialog, now recording.
    fireEvent.click(screen.getByRole('button', { name: 'Open Lac Bleu' }));
    await wait(0);
    screen.getByTestId('viewer');
    viewer.state = { ...idle, enregistrements: ['ROV 1'] };
    fireEvent.click(screen.getByRole('button', { name: 'Restart to update' }));
    const leave = screen.getByRole('dialog', { name: 'A dive is recording on ROV 1' });
    expect(viewer.order).toEqual([]);
    fireEvent.click(within(leave).getByRole('button', { name: 'Stop, save and leave' }));
    await wait(0);
    expect(viewer.order).toEqual(['stopped and saved', 'pending writes stored', 'installed']);
    expect(within(updateDialog()!).getByText('Installing…')).toBeTruthy();
  });

  it('installs at once with nothing at stake', async () => {
    await start();
    fireEvent.click(screen.getByRole('button', { name: 'Updates' }));
    await wait(0);
    fireEvent.click(within(updateDialog()!).getByRole('button', { name: 'Download update' }));
    await wait(0);
    fireEvent.click(within(updateDialog()!).getByRole('button', { name: 'Restart to update' }));
    await wait(0);
    expect(viewer.order).toEqual(['installed']);
  });
});

describe("What's new", () => {
  it('opens from the home screen and closes', async () => {
    await start();
    fireEvent.click(screen.getByRole('button', { name: "What's new" }));
    const dialog = screen.getByRole('dialog', { name: "What's new" });
    expect(dialog.querySelector('.whats-new-entry h3')!.textContent).toMatch(/^\d+\.\d+\.\d+/);
    fireEvent.click(dialog.querySelector('.wizard-button-primary')!);
    expect(screen.queryByRole('dialog', { name: "What's new" })).toBeNull();
  });
});
