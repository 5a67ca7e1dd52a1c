import { describe, expect, it } from 'vitest';
import { rowTip } from './SiteRowView';

describe('row tooltips', () => {
  it.each<[string, string | undefined, boolean, string | null]>([
    ['a point whose name fits: its subtitle', 'Debris · To review', false, 'Debris · To review'],
    ['a point whose name is cut: the name leads', 'Debris · To review', true, 'Anchor chain · Debris · To review'],
    ['another row, name cut', undefined, true, 'Anchor chain'],
    ['another row, name fits: none', undefined, false, null],
    ['an empty subtitle reads as none', '', false, null],
  ])('%s', (_case, own, cut, expected) => {
    expect(rowTip('Anchor chain', own, cut)).toBe(expected);
  });
});
