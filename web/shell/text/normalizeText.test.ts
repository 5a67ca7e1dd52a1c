import { describe, expect, it } from 'vitest';
import { normalizeText } from './normalizeText';

describe('normalizeText', () => {
  it.each([
    { text: '  Épave   Nord ', want: 'epave nord' },
    { text: 'E\u0301pave', want: 'epave' },
    { text: '\u00c9pave', want: 'epave' },
    { text: 'Tab\tand\nnew line', want: 'tab and new line' },
    { text: 'Σκάφος 7', want: 'σκαφος 7' },
    { text: 'Ødegaard', want: 'ødegaard' },
    { text: '   ', want: '' },
  ])('$text', ({ text, want }) => {
    expect(normalizeText(text)).toBe(want);
  });
});
