// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { importSizeRefusal } from './importSizeCaps';

describe('the megabytes of a size refusal', () => {
  it.each<[number, number, string]>([
    [1_000_001, 1_000_000, '(2 MB, at most 1 MB)'],
    [999_000_000, 1_000_000, '(999 MB, at most 1 MB)'],
    [1_000_000_001, 256_000_000, '(1,001 MB, at most 256 MB)'],
    [1_234_567_000_000, 1_000_000_000, '(1,234,567 MB, at most 1,000 MB)'],
  ])('%d bytes against %d', (bytes, cap, text) => {
    expect(importSizeRefusal('a.xyz', bytes, true, { text: cap, raster: cap })).toContain(text);
  });
});
