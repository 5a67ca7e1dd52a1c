import { createElement } from 'react';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeTrace, samples } from '../testing/traceFixtures';
import { fakeRuntime } from '../testing/panelFakes';
import { TraceList, type TraceListProps } from './TraceList';

vi.mock('../../video', () => ({ ensureVideoWindow: async () => {}, emitVideoReplayLoad: async () => {}, emitVideoSync: async () => {} }));

const T0 = Date.UTC(2026, 2, 5, 14, 0, 0);
const traces = [
  makeTrace({ id: 't1', name: 'Dive 03', points: samples(T0, 1_501) }),
  makeTrace({ id: 't2', name: 'Dive 04', points: samples(T0, 1) }),
];
const orphan = makeTrace({ id: 't9', name: 'Old survey', vehicleId: null, points: samples(T0, 61) });

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount(fields: Partial<TraceListProps> = {}) {
  const runtime = fakeRuntime('rov-1');
  const props: TraceListProps = { runtime, traces, onDeleteTrace: vi.fn(), onExportTrace: vi.fn(), ...fields };
  render(createElement(TraceList, props));
  return { runtime, props };
}

const item = (name: string) => screen.getByText(name).closest('li')!;

describe('TraceList', () => {
  it('lists each track with its points and duration, exports and deletes it, and groups the unassigned', () => {
    const { props } = mount({ tracesSansEngin: [traces[0], orphan] });
    expect(within(item('Dive 03')).getByText('1,501 pts, 25:00')).toBeTruthy();
    expect(within(item('Dive 04')).getByText('1 pts, 0:00')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Replay' })).toBeNull();
    fireEvent.click(within(item('Dive 03')).getByRole('button', { name: 'Export' }));
    fireEvent.click(within(item('Dive 04')).getByRole('button', { name: 'Delete' }));
    expect(props.onExportTrace).toHaveBeenCalledWith(traces[0]);
    expect(props.onDeleteTrace).toHaveBeenCalledWith(traces[1]);
    expect(within(item('Dive 03')).getByRole('button', { name: 'Export' }).title).toBe('Export as JSON');
    expect(within(item('Dive 03')).getByRole('button', { name: 'Delete' }).title).toBe('Delete this track');
    const group = screen.getByRole('group', { name: 'Unassigned' });
    expect(within(group).getAllByRole('listitem').map((li) => li.querySelector('.pistes-nom')!.textContent)).toEqual(['Old survey']);
    expect(within(group).getByText('Unassigned').title).toBe(
      'Tracks whose vehicle was deleted, or that came from another project. Replaying one uses the selected vehicle.',
    );
  });

  it('says how to record a first track', () => {
    mount({ traces: [] });
    expect(screen.getByText('No dive tracks for this vehicle yet. Record one from Fly.')).toBeTruthy();
    expect(screen.queryByRole('group', { name: 'Unassigned' })).toBeNull();
  });

  it('replays a track, shows its controls under it while the runtime names it, and holds replay while recording', async () => {
    const onLoadForReplay = vi.fn();
    const onStopReplay = vi.fn();
    const { runtime } = mount({ onLoadForReplay, onStopReplay });
    const replay = (name: string) => within(item(name)).getByRole('button', { name: 'Replay' }) as HTMLButtonElement;
    expect([replay('Dive 03').title, replay('Dive 03').getAttribute('aria-pressed')]).toEqual(['Replay this track', 'false']);
    fireEvent.click(replay('Dive 03'));
    expect(onLoadForReplay).toHaveBeenCalledWith(traces[0]);
    runtime.replayer.loadTrace(traces[0]);
    runtime.replaying = 't1';
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(replay('Dive 03').getAttribute('aria-pressed')).toBe('true');
    expect(within(item('Dive 03')).getByRole('group', { name: 'Replay of Dive 03' })).toBeTruthy();
    expect(screen.getAllByRole('group', { name: /^Replay of/ })).toHaveLength(1);
    fireEvent.click(replay('Dive 03'));
    expect(onStopReplay).toHaveBeenCalledTimes(1);

    runtime.replaying = null;
    runtime.recorder.start();
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect([replay('Dive 04').disabled, replay('Dive 04').title]).toEqual([true, 'Stop recording first: only one vehicle source can drive the viewport at a time.']);
    runtime.recorder.stop();
  });

  it('replays the whole dive, without the track controls, when dive replay is offered', async () => {
    const onRejouerPlongee = vi.fn();
    const { runtime } = mount({ onLoadForReplay: vi.fn(), onStopReplay: vi.fn(), onRejouerPlongee });
    const replay = within(item('Dive 04')).getByRole('button', { name: 'Replay' });
    expect(replay.title).toBe('Replay this dive over the view, next to the live vehicles');
    fireEvent.click(replay);
    expect(onRejouerPlongee).toHaveBeenCalledWith(traces[1]);
    runtime.replayer.loadTrace(traces[1]);
    runtime.replaying = 't2';
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(screen.queryByRole('group', { name: /^Replay of/ })).toBeNull();
  });
});
