import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useFakeHost } from '../bridge/testing/fakeHost';
import { setTheme } from '../theme/theme';
import { TitleBar, type TitleBarProps } from './TitleBar';

const host = useFakeHost();
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const windowCalls = () => host.calls.map((c) => c.cmd).filter((c) => c.startsWith('plugin:window|'));
const bar = (over: Partial<TitleBarProps> = {}) => createElement(TitleBar, { title: 'Velmora 3', ...over });

describe('TitleBar in the host', () => {
  it.each([
    { project: undefined, want: 'Velmora 3' },
    { project: 'Lac Bleu', want: 'Lac Bleu - Velmora 3' },
  ])('sets the document title for project $project', ({ project, want }) => {
    render(bar({ project }));
    expect(document.title).toBe(want);
  });

  it('marks the bar and every text of the left side as window-drag regions', () => {
    render(bar({ project: 'Site', etiquette: 'DEMO', enregistrement: 'REC \u00b7 ROV 1' }));
    const marked = [...document.querySelectorAll('[data-glisser-fenetre]')].map((el) => el.className);
    expect(marked).toEqual([
      'titlebar',
      'titlebar-title',
      'titlebar-sep',
      'titlebar-doc',
      'titlebar-etiquette',
      'titlebar-etiquette titlebar-rec',
    ]);
    expect(document.querySelector('.titlebar-controls [data-glisser-fenetre]')).toBeNull();
  });

  it('sends minimise, maximise and close from its buttons', () => {
    render(bar());
    for (const name of ['Minimize', 'Maximize', 'Close']) fireEvent.click(screen.getByRole('button', { name }));
    expect(windowCalls().slice(-3)).toEqual([
      'plugin:window|minimize',
      'plugin:window|toggle_maximize',
      'plugin:window|close',
    ]);
  });

  it('re-reads the maximised state after every resize', async () => {
    let maximised = false;
    host.answer = (cmd) => ({ ok: true, value: cmd === 'plugin:window|is_maximized' ? maximised : null });
    render(bar());
    await waitFor(() => expect(windowCalls()).toContain('plugin:window|is_maximized'));
    await act(async () => {});
    maximised = true;
    await act(async () => host.send({ event: 'resized', payload: { width: 1920, height: 1080 } }));
    await screen.findByRole('button', { name: 'Restore' });
    maximised = false;
    await act(async () => host.send({ event: 'resized', payload: { width: 800, height: 600 } }));
    await screen.findByRole('button', { name: 'Maximize' });
    expect(windowCalls().filter((c) => c === 'plugin:window|is_maximized')).toHaveLength(3);
  });

  it('names the next theme and follows changes made elsewhere', () => {
    setTheme('dark');
    render(bar());
    const button = () => document.querySelector('.titlebar-theme')!.getAttribute('aria-label');
    expect(button()).toBe('Switch to Light theme');
    fireEvent.click(document.querySelector('.titlebar-theme')!);
    expect(button()).toBe('Switch to Grey theme');
    act(() => setTheme('gris'));
    expect(button()).toBe('Switch to Dark theme');
  });

  it('counts the recording time every second and restarts when the start changes', () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    vi.setSystemTime(100_000);
    const props = { project: 'Site', enregistrement: 'REC \u00b7 ROV 1', enregistrementDepuisMs: 100_000 - 59_000 };
    const { rerender } = render(bar(props));
    const time = () => document.querySelector('.titlebar-rec-temps')!.textContent;
    expect([time(), screen.getByRole('status').textContent?.startsWith('REC')]).toEqual(['0:59', true]);
    act(() => vi.advanceTimersByTime(1000));
    expect(time()).toBe('1:00');
    rerender(bar({ ...props, enregistrementDepuisMs: Date.now() }));
    expect(time()).toBe('0:00');
    act(() => vi.advanceTimersByTime(3000));
    expect(time()).toBe('0:03');
  });
});
