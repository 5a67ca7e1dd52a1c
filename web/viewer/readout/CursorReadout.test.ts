import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, Profiler, StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CursorInfo } from '../../scene';
import { CursorReadout } from './CursorReadout';
import { ToolHint } from './ToolHint';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('CursorReadout', () => {
  it('polls every 100 ms and commits only when the text changes', () => {
    let info: CursorInfo | null = null;
    const scene = { getCursorInfo: vi.fn(() => info) };
    const commits = vi.fn();
    const { container } = render(createElement(Profiler, { id: 'r', onRender: commits }, createElement(CursorReadout, { sceneManager: scene })));
    const readout = container.querySelector('.releve') as HTMLElement;
    expect([readout.dataset.vide, readout.getAttribute('aria-hidden')]).toEqual(['oui', 'true']);
    const afterMount = commits.mock.calls.length;

    act(() => void vi.advanceTimersByTime(500));
    expect(scene.getCursorInfo.mock.calls.length).toBe(6);
    expect(commits.mock.calls.length).toBe(afterMount);

    info = { localPosition: { x: 0, y: -1234.6, z: 0 }, geodetic: { lat: -12.3, lon: 5, elevation: -1234.6 }, layerId: 't' };
    act(() => void vi.advanceTimersByTime(100));
    expect(readout.dataset.vide).toBe('non');
    expect(readout.textContent).toBe('Seabed depth1,235m12.30000° S5.00000° E');
    const afterChange = commits.mock.calls.length;

    // The pointer moves within the same rounded depth and position: nothing to redraw.
    info = { ...info, geodetic: { lat: -12.300001, lon: 5.000001, elevation: -1234.7 } };
    act(() => void vi.advanceTimersByTime(1000));
    expect(commits.mock.calls.length).toBe(afterChange);

    info = null;
    act(() => void vi.advanceTimersByTime(100));
    expect(readout.dataset.vide).toBe('oui');
  });

  it('writes only the texts that changed, straight into the page without a React commit', () => {
    const at = (elevation: number, lat: number, lon: number): CursorInfo => ({ localPosition: { x: 0, y: elevation, z: 0 }, geodetic: { lat, lon, elevation }, layerId: 't' });
    let info: CursorInfo | null = null;
    const commits = vi.fn();
    const { container } = render(createElement(Profiler, { id: 'r', onRender: commits }, createElement(CursorReadout, { sceneManager: { getCursorInfo: () => info } })));
    const readout = container.querySelector('.releve') as HTMLElement;
    const afterMount = commits.mock.calls.length;
    const watcher = new MutationObserver(() => {});
    watcher.observe(readout, { subtree: true, characterData: true, childList: true, attributes: true });

    const steps: { pointer: CursorInfo | null; written: string[]; shown: string }[] = [
      { pointer: at(-1234.6, -12.3, 5), written: ['releve-libelle', 'releve-chiffre', 'releve-unite', 'releve-lat', 'releve-lon', 'data-vide'], shown: 'Seabed depth1,235m12.30000° S5.00000° E' },
      { pointer: at(-1234.7, -12.300001, 5.000001), written: [], shown: 'Seabed depth1,235m12.30000° S5.00000° E' },
      { pointer: at(-1234.7, -12.30002, 5), written: ['releve-lat'], shown: 'Seabed depth1,235m12.30002° S5.00000° E' },
      { pointer: at(-1240.2, -12.30002, 5), written: ['releve-chiffre'], shown: 'Seabed depth1,240m12.30002° S5.00000° E' },
      { pointer: at(12, -12.30002, 5), written: ['releve-libelle', 'releve-chiffre'], shown: 'Elevation12m12.30002° S5.00000° E' },
      { pointer: null, written: ['releve-libelle', 'releve-chiffre', 'releve-unite', 'releve-lat', 'releve-lon', 'data-vide'], shown: '' },
      { pointer: null, written: [], shown: '' },
    ];
    for (const step of steps) {
      info = step.pointer;
      act(() => void vi.advanceTimersByTime(100));
      const written = watcher.takeRecords().map((r) => (r.type === 'attributes' ? r.attributeName : (r.target.parentNode as HTMLElement).className));
      expect({ written, shown: readout.textContent, vide: readout.dataset.vide }).toEqual({ written: step.written, shown: step.shown, vide: step.pointer ? 'non' : 'oui' });
    }
    expect(commits.mock.calls.length).toBe(afterMount);
    watcher.disconnect();
  });

  it('keeps one text per field when StrictMode runs its effects twice', () => {
    const info: CursorInfo = { localPosition: { x: 1200, y: -3.27, z: -45 }, geodetic: null, layerId: 't' };
    const { container } = render(createElement(StrictMode, null, createElement(CursorReadout, { sceneManager: { getCursorInfo: () => info } })));
    const spans = [...container.querySelectorAll('.releve span')];
    expect(spans.map((span) => span.childNodes.length)).toEqual([1, 1, 1, 1, 1]);
    expect(container.querySelector('.releve')!.textContent).toBe('Local height-3.3mx 1,200.0 mz -45.0 m');
  });

  it('stops asking once the scene has gone', () => {
    const scene = { getCursorInfo: vi.fn(() => null) };
    const view = render(createElement(CursorReadout, { sceneManager: scene }));
    view.rerender(createElement(CursorReadout, { sceneManager: null }));
    const calls = scene.getCursorInfo.mock.calls.length;
    act(() => void vi.advanceTimersByTime(1000));
    expect(scene.getCursorInfo.mock.calls.length).toBe(calls);
  });
});

describe('ToolHint', () => {
  it('shows nothing without an armed tool', () => {
    const { container } = render(createElement(ToolHint, { arme: null, onAnnuler: () => {} }));
    expect(container.innerHTML).toBe('');
  });

  it('says what to do, with the Esc cap and a Cancel that disarms', async () => {
    vi.useRealTimers();
    const onAnnuler = vi.fn();
    render(createElement(ToolHint, { arme: { sorte: 'mesure', outil: 'path', points: 1 }, onAnnuler }));
    const hint = screen.getByRole('status');
    expect(hint.getAttribute('aria-live')).toBe('polite');
    expect(hint.textContent).toBe('Path · 1 point · Enter to finishEscCancel');
    await userEvent.setup().click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onAnnuler).toHaveBeenCalledTimes(1);
  });
});
