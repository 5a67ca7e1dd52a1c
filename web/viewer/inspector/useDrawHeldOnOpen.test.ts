import { renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useDrawHeldOnOpen } from './useDrawHeldOnOpen';

describe('the scene keeps its picture while the inspector opens', () => {
  const cases: { name: string; steps: { open: boolean; scene?: 'none' | 'other' }[]; holds: number[] }[] = [
    { name: 'opening holds one draw', steps: [{ open: false }, { open: true }], holds: [0, 1] },
    { name: 'staying open, as when another panel shows, holds none', steps: [{ open: false }, { open: true }, { open: true }], holds: [0, 1, 0] },
    { name: 'closing holds none, opening again holds one more', steps: [{ open: true }, { open: false }, { open: true }], holds: [0, 0, 1] },
    { name: 'a scene that arrives while open holds none', steps: [{ open: true, scene: 'none' }, { open: true }], holds: [0, 0] },
    { name: 'opening before the scene exists holds nothing later', steps: [{ open: false, scene: 'none' }, { open: true, scene: 'none' }, { open: true }], holds: [0, 0, 0] },
  ];
  it.each(cases)('$name', ({ steps, holds }) => {
    const scene = { holdNextDraw: vi.fn() };
    const seen: number[] = [];
    let before = 0;
    const { rerender } = renderHook(({ open, held }) => useDrawHeldOnOpen(held, open), {
      initialProps: { open: steps[0].open, held: steps[0].scene === 'none' ? null : scene },
    });
    const count = () => {
      seen.push(scene.holdNextDraw.mock.calls.length - before);
      before = scene.holdNextDraw.mock.calls.length;
    };
    count();
    for (const step of steps.slice(1)) {
      rerender({ open: step.open, held: step.scene === 'none' ? null : scene });
      count();
    }
    expect(seen).toEqual(holds);
  });
});
