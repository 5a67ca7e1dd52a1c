import { describe, expect, it } from 'vitest';
import { nextSlowFlag, NOT_SLOW, type SlowFlag } from './slowFlag';

/** Feeds readings every 150 ms: [fps, how long] pairs; gives the flag after each pair. */
function run(segments: [number, number][]): boolean[] {
  let flag: SlowFlag = NOT_SLOW;
  let now = 0;
  const out: boolean[] = [];
  for (const [fps, ms] of segments) {
    const end = now + ms;
    for (; now < end; now += 150) flag = nextSlowFlag(flag, fps, now);
    flag = nextSlowFlag(flag, fps, end);
    now = end + 150;
    out.push(flag.slow);
  }
  return out;
}

describe('nextSlowFlag', () => {
  it.each([
    { name: '25 fps for 2.9 s then 35 stays quiet', segments: [[25, 2900], [35, 1000]], want: [false, false] },
    { name: '25 fps for 3 s raises it', segments: [[25, 3000]], want: [true] },
    { name: 'a 35 fps poll restarts the slow timer', segments: [[25, 2000], [35, 0], [25, 2000]], want: [false, false, false] },
    { name: 'once raised, 35 fps keeps it', segments: [[25, 3000], [35, 20000]], want: [true, true] },
    { name: '5 s above 40 fps clears it', segments: [[25, 3000], [45, 4800], [45, 300]], want: [true, true, false] },
    { name: 'exactly 40 fps does not count as recovered', segments: [[25, 3000], [40, 6000]], want: [true, true] },
  ] as { name: string; segments: [number, number][]; want: boolean[] }[])('$name', ({ segments, want }) =>
    expect(run(segments)).toEqual(want),
  );

  it('returns the same object while nothing changes', () => {
    const flag = nextSlowFlag(NOT_SLOW, 60, 0);
    expect(flag).toBe(NOT_SLOW);
    const timing = nextSlowFlag(NOT_SLOW, 20, 0);
    expect(nextSlowFlag(timing, 20, 150)).toBe(timing);
  });
});
