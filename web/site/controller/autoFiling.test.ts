import { describe, expect, it } from 'vitest';
import { CAPTURE_MAX_MS, CAPTURE_TICK_MS, startCapture, tickCapture } from './autoFiling';

// A run of the capture on its beat: at each listed time the kind's ids and whether its add is under way.
type Moment = { at: number; ids?: string[]; active?: boolean };

function endOf(moments: Moment[], until: number) {
  const capture = startCapture('f', 'terrain', ['old'], 0);
  let ids = ['old'];
  let active = false;
  const filed: string[] = [];
  for (let now = CAPTURE_TICK_MS; now <= until; now += CAPTURE_TICK_MS) {
    for (const m of moments.filter((one) => one.at === now)) {
      if (m.ids) ids = [...ids, ...m.ids];
      if (m.active !== undefined) active = m.active;
    }
    const { arrivals, ended } = tickCapture(capture, ids, active, now);
    filed.push(...arrivals);
    if (ended) return { end: now, filed };
  }
  return { end: null, filed };
}

describe('the end of an auto filing capture', () => {
  it.each([
    ['10 minutes after the last arrival while the wizard stays open', [{ at: 500, active: true }, { at: 60_000, ids: ['a'] }], 60_000 + CAPTURE_MAX_MS, ['a']],
    ['3 s after the wizard closes, later than the arrival', [{ at: 500, active: true }, { at: 5000, ids: ['a', 'b'] }, { at: 9000, active: false }], 12_000, ['a', 'b']],
    ['3 s after an arrival later than the close', [{ at: 500, active: true }, { at: 2000, active: false }, { at: 4000, ids: ['a'] }], 7000, ['a']],
    ['3 s after the start when the wizard never opened', [], 3000, []],
    ['3 s after the wizard closes with nothing arriving', [{ at: 1000, active: true }, { at: 20_000, active: false }], 23_000, []],
    ['10 minutes after the start while the wizard stays open with nothing arriving', [{ at: 500, active: true }], CAPTURE_MAX_MS, []],
  ])('ends %s', (_, moments, end, filed) => {
    expect(endOf(moments as Moment[], 2 * CAPTURE_MAX_MS)).toEqual({ end, filed });
  });
});
