// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { alternate, sideOrder } from './alternate.mjs';

describe('side alternation', () => {
  it.each([
    { sides: ['ours', 'bare'], orders: ['ours bare', 'bare ours', 'ours bare', 'bare ours'] },
    { sides: ['a', 'b', 'c'], orders: ['a b c', 'b c a', 'c a b', 'a b c'] },
    { sides: ['only'], orders: ['only', 'only', 'only', 'only'] },
  ])('turns $sides every run', ({ sides, orders }) => {
    expect([0, 1, 2, 3].map((run) => sideOrder(sides, run).join(' '))).toEqual(orders);
  });

  it('measures each side once a run and keeps its samples in run order', async () => {
    const calls: string[] = [];
    const samples = await alternate([{ name: 'ours' }, { name: 'bare' }], 3, async (side, run) => {
      calls.push(`${run}:${side.name}`);
      return run * 10 + (side.name === 'ours' ? 1 : 2);
    });
    expect(calls).toEqual(['0:ours', '0:bare', '1:bare', '1:ours', '2:ours', '2:bare']);
    expect(samples).toEqual({ ours: [1, 11, 21], bare: [2, 12, 22] });
  });
});
