import { describe, expect, it } from 'vitest';
import { safeFileName } from './safeFileName';

describe('safeFileName', () => {
  it.each([
    { text: 'Étang / Nord', want: 'Étang_Nord' },
    // A decomposed É is composed first, so both spellings give the same name.
    { text: 'E\u0301tang', want: 'Étang' },
    // A combining mark with no precomposed form stays beside its letter.
    { text: 'q\u0307 line', want: 'q\u0307_line' },
    { text: 'Dive #1 -- (north) ...', want: 'Dive_1_north' },
    { text: '__Survey__2026__', want: 'Survey_2026' },
    { text: '  ..Leading and trailing!! ', want: 'Leading_and_trailing' },
    { text: 'Fjord Ørsta 水深 3', want: 'Fjord_Ørsta_水深_3' },
    { text: 'a\tb\nc', want: 'a_b_c' },
    { text: '///', want: '' },
    { text: '', want: '' },
  ])('$text', ({ text, want }) => {
    expect(safeFileName(text)).toBe(want);
  });
});
