import { describe, expect, it } from 'vitest';
import { findDiveOfTrace, groupTracesIntoDives, traceEndMs, traceStartMs } from './dives';
import { makeTrace, samples } from './testing/traceFixtures';

const T0 = Date.UTC(2026, 2, 5, 14, 0, 0);

describe('groupTracesIntoDives', () => {
  it('joins tracks recorded together and opens a new dive after the gap', () => {
    const rov = makeTrace({ id: 'a', vehicleId: 'rov', points: samples(T0, 120) });
    const vessel = makeTrace({ id: 'b', vehicleId: 'vessel', points: samples(T0 + 10_000, 120) });
    // The later end is T0 + 10 s + 119 s; two minutes after it is past the 60 s gap.
    const later = makeTrace({ id: 'c', vehicleId: 'rov', points: samples(T0 + 129_000 + 120_000, 30) });
    const dives = groupTracesIntoDives([later, vessel, rov]);
    expect(dives.map((dive) => dive.traces.map((trace) => trace.id))).toEqual([['c'], ['a', 'b']]);
    const [second, first] = dives;
    expect(first).toMatchObject({ id: 'a', nom: 'Dive 03', debutMs: T0, finMs: T0 + 129_000, vehicleIds: ['rov', 'vessel'] });
    expect(second).toMatchObject({ id: 'c', nom: 'Dive 03', debutMs: T0 + 249_000 });
  });

  it.each([
    { names: ['Dive 03', '  Dive 03 '], dives: 1, why: 'surrounding spaces' },
    { names: ['Dive 03', 'dive 03'], dives: 2, why: 'case' },
    { names: ['Dive 03', 'Dive 3'], dives: 2, why: 'other text' },
  ])('names differing by $why make $dives dive(s)', ({ names, dives }) => {
    const traces = names.map((name, i) => makeTrace({ id: `t${i}`, name, points: samples(T0 + i * 1000, 5) }));
    const grouped = groupTracesIntoDives(traces);
    expect(grouped).toHaveLength(dives);
    if (dives === 1) expect(grouped[0].nom).toBe('Dive 03');
  });

  it('keeps a track without samples alone, at its creation time', () => {
    const empty = makeTrace({ id: 'e', createdAt: '2026-03-05T14:00:05.000Z' });
    const broken = makeTrace({ id: 'f', createdAt: 'not a time' });
    const full = makeTrace({ id: 'g', points: samples(T0, 10) });
    const dives = groupTracesIntoDives([full, empty, broken]);
    expect(dives.map((dive) => [dive.id, dive.debutMs, dive.finMs])).toEqual([
      ['e', T0 + 5000, T0 + 5000],
      ['g', T0, T0 + 9000],
      ['f', 0, 0],
    ]);
  });

  it('orders tracks by start, then creation text, then id, and dives by start then id', () => {
    const same = samples(T0, 3);
    const traces = [
      makeTrace({ id: 'z', createdAt: '2026-03-05T14:00:01.000Z', points: same }),
      makeTrace({ id: 'y', createdAt: '2026-03-05T14:00:01.000Z', points: same, vehicleId: null }),
      makeTrace({ id: 'x', createdAt: '2026-03-05T14:00:02.000Z', points: same }),
      makeTrace({ id: 'w', points: samples(T0 + 1000, 3), videoPath: 'projects/p1/traces/w/video.mp4' }),
      makeTrace({ id: 'n2', name: 'Other', points: same }),
      makeTrace({ id: 'n1', name: 'Other', points: samples(T0 + 500_000, 3) }),
    ];
    const dives = groupTracesIntoDives(traces);
    expect(dives.map((dive) => dive.id)).toEqual(['n1', 'n2', 'y']);
    const dive03 = dives[2];
    expect(dive03.traces.map((trace) => trace.id)).toEqual(['y', 'z', 'x', 'w']);
    expect(dive03.vehicleIds).toEqual([null, 'rov']);
    expect(dive03.traceVideo?.id).toBe('w');
  });

  it('measures the gap from the latest end so far, not the previous track', () => {
    const long = makeTrace({ id: 'a', points: [...samples(T0, 1), ...samples(T0 + 600_000, 1)] });
    const short = makeTrace({ id: 'b', points: samples(T0 + 5000, 2) });
    const inside = makeTrace({ id: 'c', points: samples(T0 + 650_000, 2) });
    expect(groupTracesIntoDives([long, short, inside])).toHaveLength(1);
    expect(groupTracesIntoDives([long, short, inside], 10_000)).toHaveLength(2);
  });

  it('finds the dive holding a track', () => {
    const dives = groupTracesIntoDives([
      makeTrace({ id: 'a', points: samples(T0, 2) }),
      makeTrace({ id: 'b', name: 'Dive 04', points: samples(T0, 2) }),
    ]);
    expect(findDiveOfTrace(dives, 'b')?.nom).toBe('Dive 04');
    expect(findDiveOfTrace(dives, 'missing')).toBeNull();
  });

  it('takes a track start and end from its samples', () => {
    const trace = makeTrace({ id: 'a', points: samples(T0, 4) });
    expect([traceStartMs(trace), traceEndMs(trace)]).toEqual([T0, T0 + 3000]);
  });
});
