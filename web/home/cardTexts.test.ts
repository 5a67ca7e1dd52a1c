import { describe, expect, it } from 'vitest';
import { cardDateText } from './cardDate';
import { projectFactsText, projectInitials } from './cardFacts';
import { projectAt, projectRow } from './testProjects';

// Local times, as the card reads them.
const at = (y: number, m: number, d: number, h = 12) => new Date(y, m - 1, d, h);

describe('cardDateText', () => {
  it.each([
    ['earlier the same day', at(2026, 3, 4, 0), at(2026, 3, 4, 23), 'Today'],
    ['the day before, late', at(2026, 3, 3, 23), at(2026, 3, 4, 0), 'Yesterday'],
    ['New Year: the last evening of the old year', at(2025, 12, 31, 22), at(2026, 1, 1, 8), 'Yesterday'],
    ['New Year: two days back crosses the year', at(2025, 12, 30), at(2026, 1, 1), 'Dec 30, 2025'],
    ['earlier this year', at(2026, 1, 2), at(2026, 12, 31), 'Jan 2'],
    ['a later day than now (clock moved)', at(2026, 3, 9), at(2026, 3, 4), 'Mar 9'],
    ['a year ago to the day', at(2025, 3, 4), at(2026, 3, 4), 'Mar 4, 2025'],
  ])('%s', (_, updated, now, text) => {
    expect(cardDateText(updated.toISOString(), now)).toBe(text);
  });

  it('reads nothing from a date it cannot parse', () => {
    expect(cardDateText('yesterday', at(2026, 3, 4))).toBe('');
  });
});

describe('projectInitials', () => {
  it.each([
    ['Norway survey', 'NS'],
    ['  reef   north wall', 'RN'],
    ['Ørsted', 'Ø'],
    ['', '?'],
    ['   ', '?'],
    ['𝕏 marks', '𝕏M'],
  ])('%j gives %s', (name, initials) => {
    expect(projectInitials(name)).toBe(initials);
  });
});

describe('projectFactsText', () => {
  it.each([
    ['no data yet', projectRow({ id: 'a' }), 'No data yet'],
    ['a centre without bounds', projectRow({ id: 'b', center_lat: 43.29612, center_lon: -5.0004 }), '43.296, -5.000'],
    ['a small area keeps a decimal', projectAt('c', 43, 5, 0.02), '3.6 km² · 43.010, 5.010'],
    ['a large area is grouped', projectAt('d', -1, 10, 2), '49,236 km² · 0.000, 11.000'],
  ])('%s', (_, project, text) => {
    expect(projectFactsText(project)).toBe(text);
  });
});
