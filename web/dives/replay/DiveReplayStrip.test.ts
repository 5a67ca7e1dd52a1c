import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement, Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Dive } from '../dives';
import { makeTrace, samples } from '../testing/traceFixtures';
import { DiveReplayStrip, type ReplayVehicle } from './DiveReplayStrip';
import { DivePlayer } from './DivePlayer';

vi.mock('../../shell/bridge', async (original) => ({ ...(await original<object>()), isInsideHost: () => false }));

const T0 = new Date(2026, 2, 5, 14, 0, 0).getTime();
const SIX_HOURS = 6 * 3600_000;
let now = 0;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'performance', 'setInterval', 'clearInterval', 'setTimeout', 'clearTimeout'] });
  now = 1_000_000;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function sixHourDive(): Dive {
  const long = makeTrace({ id: 'long', vehicleId: 'b', points: [...samples(T0, 2), { ...samples(T0 + SIX_HOURS, 1)[0] }] });
  const short = makeTrace({ id: 'short', vehicleId: 'a', points: samples(T0 + 3600_000, 3) });
  const lost = makeTrace({ id: 'lost', vehicleId: 'gone', points: samples(T0 + 7200_000, 2), videoPath: 'projects/p1/traces/lost/video.mp4' });
  return {
    id: 'long',
    nom: 'Dive 03',
    debutMs: T0,
    finMs: T0 + SIX_HOURS,
    traces: [long, short, lost],
    vehicleIds: ['b', 'a', 'gone'],
    traceVideo: lost,
  };
}

const engins: ReplayVehicle[] = [
  { vehicleId: 'a', nom: 'ROV Falcon', couleur: '#ff0000' },
  { vehicleId: 'b', nom: 'ROV Heron', couleur: '#00ff00' },
];

function mount() {
  const player = new DivePlayer(sixHourDive(), () => now);
  const onFermer = vi.fn();
  let renders = 0;
  const strip = createElement(DiveReplayStrip, { rejeu: player, engins, rang: 1, onFermer });
  render(createElement(Profiler, { id: 'strip', onRender: () => void renders++ }, strip));
  return { player, onFermer, renders: () => renders };
}

describe('DiveReplayStrip', () => {
  it('lists the vehicles in the given order, an unknown one last in grey, and names the video', () => {
    mount();
    const chips = [...document.querySelectorAll('.frise-engin')];
    expect(chips.map((c) => [c.textContent, c.getAttribute('title')])).toEqual([
      ['Falcon', 'ROV Falcon'],
      ['Heron', 'ROV Heron'],
      ['Unknown vehicle', 'Unknown vehicle'],
    ]);
    expect((chips[2].firstChild as HTMLElement).style.background).toBe('rgb(139, 144, 152)');
    const video = screen.getByText('Video from Unknown vehicle');
    expect(video.getAttribute('title')).toBe("The video window shows this dive's recording, whichever vehicle is selected.");
    expect(screen.getByRole('region', { name: 'Replay · Dive 03' }).getAttribute('data-rang')).toBe('1');
  });

  it('places one bar per track, ordered by vehicle, stacked in bands, at least 0.2 % wide', () => {
    mount();
    const bars = [...document.querySelectorAll<HTMLElement>('.frise-trace')];
    const round = (css: string) => Number(parseFloat(css).toFixed(6));
    expect(bars.map((b) => [b.dataset.trace, round(b.style.left), b.style.width, b.style.top])).toEqual([
      ['short', 16.666667, '0.2%', 'calc(50% - 5.5px)'],
      ['long', 0, '100%', 'calc(50% - 1.5px)'],
      ['lost', 33.333333, '0.2%', 'calc(50% + 2.5px)'],
    ]);
  });

  it.each([
    ['ArrowRight', 3_607_200 + 216_000],
    ['PageUp', 3_607_200 + 2_160_000],
    ['Home', 0],
    ['End', SIX_HOURS],
  ])('the rail key %s seeks to %i ms', (key, expected) => {
    const { player } = mount();
    act(() => player.seekTo(3_607_200));
    fireEvent.keyDown(screen.getByRole('slider', { name: 'Replay position' }), { key });
    expect(player.getElapsedMs()).toBe(expected);
  });

  it('advances the clock while playing, re-rendering about once a second, and Stop closes', () => {
    const { player, onFermer, renders } = mount();
    expect(screen.getByText('14:00:00')).toBeTruthy();
    act(() => player.play());
    const before = renders();
    for (let i = 0; i < 180; i++) {
      now += 1000 / 60;
      act(() => vi.advanceTimersToNextFrame());
    }
    expect(screen.getByText('14:00:03')).toBeTruthy();
    expect(renders() - before).toBeLessThanOrEqual(12);
    fireEvent.click(screen.getByRole('button', { name: 'Stop' }));
    expect(onFermer).toHaveBeenCalledTimes(1);
  });
});
