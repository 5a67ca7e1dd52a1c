import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createElement, useEffect } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../data';
import { App } from './App';
import { useLeaveGuard, type GuardedLeave, type LeaveGuard, type LeaveGuardState } from '../shell';
import { giveDisplayedElementsABox, useFakeHost } from '../shell/testing';

// The root component over a viewer and a home screen that stand in for the real ones:
// the viewer registers a guard whose state each test sets.

const viewer = vi.hoisted(() => ({
  state: { enregistrements: [], importEnCours: false, brouillonCamera: false } as LeaveGuardState,
  save: (): Promise<void> => Promise.resolve(),
  flush: undefined as undefined | (() => Promise<void>),
  mounts: 0,
}));

vi.mock('../viewer', () => ({
  ProjectViewer(props: { project: ProjectRow; onGardeSortie(g: LeaveGuard | null): void; onRetourProjets?(): void; onReouvrir?(): void }) {
    const { onGardeSortie } = props;
    useEffect(() => {
      viewer.mounts += 1;
      onGardeSortie({
        etat: () => viewer.state,
        arreterEtEnregistrer: () => viewer.save(),
        ...(viewer.flush ? { savePending: () => viewer.flush!() } : {}),
      });
      return () => onGardeSortie(null);
    }, [onGardeSortie]);
    return createElement(
      'div',
      { 'data-testid': 'viewer' },
      createElement('span', null, props.project.name),
      createElement('button', { onClick: props.onRetourProjets }, 'Viewer back'),
      createElement('button', { onClick: props.onReouvrir }, 'Viewer retry'),
    );
  },
}));

vi.mock('../home', () => ({
  HomeScreen: ({ onOpenProject }: { onOpenProject(p: ProjectRow): void }) =>
    createElement('button', { onClick: () => onOpenProject(project) }, 'Open Lac Bleu'),
}));

const host = useFakeHost();

const project: ProjectRow = {
  id: 'p1', name: 'Lac Bleu', description: '', created_at: '', updated_at: '', center_lat: null, center_lon: null,
  bbox_min_lat: null, bbox_max_lat: null, bbox_min_lon: null, bbox_max_lon: null, thumbnail_path: null, lighting: null,
  frame_origin_lon: null, frame_origin_lat: null,
};

const idle: LeaveGuardState = { enregistrements: [], importEnCours: false, brouillonCamera: false };

// The lazy chunks resolve once before the tests, so the first test does not pay for them.
beforeAll(async () => {
  await Promise.all([import('../viewer'), import('../home')]);
});
beforeEach(giveDisplayedElementsABox);
beforeEach(() => {
  viewer.state = idle;
  viewer.save = () => Promise.resolve();
  viewer.flush = undefined;
  viewer.mounts = 0;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const cmds = () => host.calls.map((c) => c.cmd);
const closeCalls = () => cmds().filter((c) => c === 'plugin:window|close' || c.startsWith('plugin:event|'));

async function openProject() {
  render(createElement(App));
  fireEvent.click(await screen.findByRole('button', { name: 'Open Lac Bleu' }));
  await screen.findByTestId('viewer');
  // The close handler is in place once the host has answered its registration.
  await waitFor(() => expect(cmds()).toContain('plugin:event|listen'));
}

const buttons = () => within(screen.getByRole('dialog')).getAllByRole('button').map((b) => b.textContent).filter((t) => t !== '');
const atHome = () => screen.queryByRole('button', { name: 'Open Lac Bleu' });

const exits = {
  'the title bar': () => fireEvent.click(screen.getByRole('button', { name: 'Back to projects' })),
  'the viewer': () => fireEvent.click(screen.getByRole('button', { name: 'Viewer back' })),
  'the window close': () => act(() => host.send({ event: 'close-requested', payload: {} })),
};

describe('leaving an open project', () => {
  it.each(Object.keys(exits) as (keyof typeof exits)[])('with nothing at stake, %s leaves at once', async (exit) => {
    await openProject();
    await exits[exit]();
    if (exit === 'the window close') await waitFor(() => expect(cmds()).toContain('plugin:window|close'));
    else await waitFor(() => expect(atHome()).not.toBeNull());
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  const states: [string, LeaveGuardState, string, string[]][] = [
    ['a recording', { ...idle, enregistrements: ['ROV 1'] }, 'A dive is recording on ROV 1', ['Stay', 'Stop, save and leave']],
    ['an import', { ...idle, importEnCours: true }, 'An import is still being saved', ['Stay', 'Leave anyway']],
    ['a camera path', { ...idle, brouillonCamera: true }, 'The camera path has unsaved changes', ['Stay', 'Leave without saving']],
  ];
  const cases = states.flatMap(([what, state, title, order]) =>
    (Object.keys(exits) as (keyof typeof exits)[]).map((exit) => ({ what, exit, state, title, order })),
  );

  it.each(cases)('with $what, $exit asks first, Stay focused; leaving goes', async ({ exit, state, title, order }) => {
    const save = vi.fn(() => Promise.resolve());
    viewer.save = save;
    await openProject();
    viewer.state = state;
    await exits[exit]();
    const dialog = await screen.findByRole('dialog', { name: title });
    expect(buttons()).toEqual(order);
    expect(document.activeElement?.textContent).toBe('Stay');

    fireEvent.click(within(dialog).getByRole('button', { name: 'Stay' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByTestId('viewer')).toBeTruthy();
    expect(cmds()).not.toContain('plugin:window|close');

    await exits[exit]();
    fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: order[1] }));
    if (exit === 'the window close') await waitFor(() => expect(cmds()).toContain('plugin:window|close'));
    else await waitFor(() => expect(atHome()).not.toBeNull());
    // Only a recording waits for its dives to be saved.
    expect(save).toHaveBeenCalledTimes(state.enregistrements.length > 0 ? 1 : 0);
  });

  it('a failed save keeps the dialog with the error, offers leaving without saving, and cannot be escaped while saving', async () => {
    await openProject();
    viewer.state = { ...idle, enregistrements: ['ROV 1', 'ROV 2'] };
    let fail: (error: Error) => void = () => undefined;
    viewer.save = () => new Promise((_, reject) => (fail = reject));
    exits['the title bar']();
    fireEvent.click(await screen.findByRole('button', { name: 'Stop, save and leave' }));
    expect(buttons()).toEqual(['Stay', 'Saving…']);
    expect(within(screen.getByRole('dialog')).getAllByRole('button').every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByRole('dialog', { name: 'Dives are recording on ROV 1 and ROV 2' })).toBeTruthy();

    await act(async () => fail(new Error('disk full')));
    expect(screen.getByRole('alert').textContent).toBe("Couldn't save the dive: disk full");
    expect(buttons()).toEqual(['Stay', 'Leave without saving', 'Try again']);

    fireEvent.click(screen.getByRole('button', { name: 'Leave without saving' }));
    await waitFor(() => expect(atHome()).not.toBeNull());
  });

  it('shows the recording in the title bar, read once a second', async () => {
    await openProject();
    expect(document.querySelector('.titlebar-rec')).toBeNull();
    viewer.state = { ...idle, enregistrements: ['ROV 1'], depuisMs: Date.now() };
    await waitFor(() => expect(document.querySelector('.titlebar-rec')?.textContent).toContain('REC · ROV 1'));
  });
});

describe('the window close', () => {
  it('is left to the host at home, and intercepted while a viewer has a guard', async () => {
    render(createElement(App));
    fireEvent.click(await screen.findByRole('button', { name: 'Open Lac Bleu' }));
    await waitFor(() => expect(closeCalls()).toEqual(['plugin:event|listen']));
    exits['the title bar']();
    await waitFor(() => expect(closeCalls().at(-1)).toBe('plugin:event|unlisten'));
  });

  it('undoes a registration that completes after the guard went', async () => {
    let registered: (unlisten: () => void) => void = () => undefined;
    const unlisten = vi.fn();
    const target = {
      close: vi.fn(async () => undefined),
      onCloseRequested: vi.fn(() => new Promise<() => void>((done) => (registered = done))),
    };
    let leave: GuardedLeave | undefined;
    function Harness() {
      leave = useLeaveGuard({ projectOpen: true, window: target });
      return null;
    }
    render(createElement(Harness));
    act(() => leave!.setGuard({ etat: () => idle, arreterEtEnregistrer: async () => undefined }));
    expect(target.onCloseRequested).toHaveBeenCalledTimes(1);
    act(() => leave!.setGuard(null));
    await act(async () => registered(unlisten));
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it('stores the pending writes before it closes, and gives up waiting after 2 s', async () => {
    const order: string[] = [];
    viewer.flush = () => {
      order.push('flushed');
      return new Promise(() => undefined);
    };
    await openProject();
    vi.useFakeTimers();
    await act(async () => host.send({ event: 'close-requested', payload: {} }));
    expect(order).toEqual(['flushed']);
    await act(async () => vi.advanceTimersByTimeAsync(1900));
    expect(cmds()).not.toContain('plugin:window|close');
    await act(async () => vi.advanceTimersByTimeAsync(200));
    vi.useRealTimers();
    await waitFor(() => expect(cmds()).toContain('plugin:window|close'));
    // The handler goes first, so the host does not hand this close back.
    expect(closeCalls().slice(-2)).toEqual(['plugin:event|unlisten', 'plugin:window|close']);
  });
});

describe('the viewer', () => {
  it('is rebuilt by its retry, with the same project', async () => {
    await openProject();
    expect(viewer.mounts).toBe(1);
    fireEvent.click(screen.getByRole('button', { name: 'Viewer retry' }));
    await waitFor(() => expect(viewer.mounts).toBe(2));
    expect(screen.getByTestId('viewer').textContent).toContain('Lac Bleu');
  });
});
