import { describe, expect, it } from 'vitest';
import { keepsSomeTile } from './sparseTextGrid';

function grid(width: number, height: number, valid: (c: number, r: number) => boolean) {
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) elevations[r * width + c] = valid(c, r) ? -10 : NaN;
  return { width, height, elevations };
}

describe('keepsSomeTile', () => {
  // 30 % of 65 x 65 samples is 1267.5
  it.each([
    { name: '1268 valid samples in one tile', g: grid(65, 65, (c, r) => r * 65 + c < 1268), want: true },
    { name: '1267 valid samples in one tile', g: grid(65, 65, (c, r) => r * 65 + c < 1267), want: false },
    { name: 'a line of soundings across many tiles', g: grid(400, 400, (c, r) => c === r && c < 390), want: false },
    // the north-east node repeats over most of the last tile
    { name: 'the same line ending on the last node', g: grid(400, 400, (c, r) => c === r), want: true },
    { name: 'a dense corner of a sparse grid', g: grid(400, 400, (c, r) => (c > 320 && r > 330) || c === r), want: true },
    // 66 columns: the second tile holds columns 64 and 65, the last repeated 63 more times
    { name: 'only the last column, repeated to the edge', g: grid(66, 65, (c) => c === 65), want: true },
    { name: 'a 2 x 2 grid with its south-west node', g: grid(2, 2, (c, r) => c === 0 && r === 0), want: false },
    { name: 'a 2 x 2 grid with its north-east node', g: grid(2, 2, (c, r) => c === 1 && r === 1), want: true },
  ])('$name: $want', ({ g, want }) => expect(keepsSomeTile(g)).toBe(want));
});
