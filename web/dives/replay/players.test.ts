import { describe, expect, it, vi } from 'vitest';
import { groupTracesIntoDives } from '../dives';
import { makeTrace, samples } from '../testing/traceFixtures';
import { DivePlayer } from './DivePlayer';
import { TraceReplayer } from './TraceReplayer';

const T0 = Date.UTC(2026, 2, 5, 14, 0, 0);

function fakeClock() {
  let now = 1_000_000;
  return { now: () => now, advance: (ms: number) => (now += ms) };
}

function replayerOf(count: number) {
  const clock = fakeClock();
  const replayer = new TraceReplayer('rov', clock.now);
  replayer.loadTrace(makeTrace({ id: 't1', points: samples(T0, count) }));
  return { replayer, clock };
}

describe('TraceReplayer', () => {
  it('keeps the position continuous across a speed change while playing', () => {
    const { replayer, clock } = replayerOf(100);
    replayer.play();
    clock.advance(10_000);
    replayer.setSpeedMultiplier(5);
    expect(replayer.getElapsedMs()).toBe(10_000);
    clock.advance(2000);
    expect(replayer.getElapsedMs()).toBe(20_000);
  });

  it('clamps a seek past the end, keeps playing, stops on drawing the end, restarts from 0 on play', () => {
    const { replayer, clock } = replayerOf(100);
    replayer.play();
    replayer.seekTo(1e9);
    expect(replayer.getElapsedMs()).toBe(99_000);
    expect(replayer.isPlaying()).toBe(true);
    expect(replayer.getRenderState()!.timestamp).toBe(T0 + 99_000);
    expect(replayer.isPlaying()).toBe(false);
    replayer.play();
    expect(replayer.getElapsedMs()).toBe(0);
    clock.advance(1000);
    expect(replayer.getElapsedMs()).toBe(1000);
  });

  it('is a still vehicle of duration 0 with one sample, and does nothing without samples', () => {
    const one = replayerOf(1);
    expect(one.replayer.getDurationMs()).toBe(0);
    expect(one.replayer.getRenderState()!.timestamp).toBe(T0);
    const empty = replayerOf(0);
    empty.replayer.play();
    expect(empty.replayer.isPlaying()).toBe(false);
    expect(empty.replayer.getRenderState()).toBeNull();
  });

  it.each([
    [0, 0.01],
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
    [2, 2],
  ])('takes speed %s as %s', (x, expected) => {
    const { replayer } = replayerOf(10);
    replayer.setSpeedMultiplier(x);
    expect(replayer.getSpeedMultiplier()).toBe(expected);
  });

  it('takes a non-finite seek as 0 and stop goes back to 0', () => {
    const { replayer } = replayerOf(10);
    replayer.seekTo(5000);
    replayer.seekTo(Number.NaN);
    expect(replayer.getElapsedMs()).toBe(0);
    replayer.seekTo(5000);
    replayer.play();
    replayer.stop();
    expect([replayer.getElapsedMs(), replayer.isPlaying()]).toEqual([0, false]);
  });
});

function twoTrackDive() {
  const first = makeTrace({ id: 'a', vehicleId: 'rov1', points: samples(T0, 1201) });
  const second = makeTrace({ id: 'b', vehicleId: 'rov2', points: samples(T0 + 600_000, 301) });
  const [dive] = groupTracesIntoDives([first, second]);
  const clock = fakeClock();
  return { player: new DivePlayer(dive, clock.now), clock, first, second };
}

describe('DivePlayer', () => {
  it('gives a later track no state before its offset, then its samples, and holds a finished track', () => {
    const { player, second } = twoTrackDive();
    expect(player.bornesDe('b')).toEqual({ debutMs: 600_000, finMs: 900_000 });
    player.seekTo(599_000);
    expect(player.etat('b')).toBeNull();
    expect(player.etat('a')!.vehicleId).toBe('fantome:a');
    player.seekTo(610_000);
    expect(player.etat('b')!.lat).toBe(second.points[10].lat);
    player.seekTo(1_000_000);
    expect(player.etat('b')!.lat).toBe(second.points[300].lat);
    expect(player.etat('missing')).toBeNull();
  });

  it('notices the end once, in a microtask, and isPlaying reports the stop', async () => {
    const { player, clock } = twoTrackDive();
    const listener = vi.fn();
    player.play();
    player.surChangement(listener);
    clock.advance(2_000_000);
    expect(player.isPlaying()).toBe(false);
    player.getElapsedMs();
    expect(listener).not.toHaveBeenCalled();
    await Promise.resolve();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(player.getElapsedMs()).toBe(player.getDurationMs());
  });

  it('sends nothing when disposed before the end notice, and has no state after', async () => {
    const { player, clock } = twoTrackDive();
    const listener = vi.fn();
    player.surChangement(listener);
    player.play();
    listener.mockClear();
    clock.advance(2_000_000);
    player.getElapsedMs();
    player.dispose();
    await Promise.resolve();
    expect(listener).not.toHaveBeenCalled();
    expect(player.etat('a')).toBeNull();
    player.play();
    expect(player.isPlaying()).toBe(false);
  });

  it('takes odd speeds and seeks as the tracks do, and notifies each change', () => {
    const { player } = twoTrackDive();
    const listener = vi.fn();
    const unsubscribe = player.surChangement(listener);
    player.setVitesse(Number.NaN);
    player.setVitesse(0.001);
    player.seekTo(Number.NaN);
    expect([player.getVitesse(), player.getElapsedMs(), listener.mock.calls.length]).toEqual([0.01, 0, 3]);
    unsubscribe();
    player.pause();
    expect(listener).toHaveBeenCalledTimes(3);
  });
});
