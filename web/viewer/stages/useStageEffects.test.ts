import { renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import type { WorkStage } from '../../shell';
import { useStageEffects } from './useStageEffects';

beforeEach(() => localStorage.clear());

describe('the stage beyond the viewer', () => {
  it('stores every stage as the last, colours the document by it or the simulation, and clears it at the end', () => {
    const root = document.documentElement;
    const { rerender, unmount } = renderHook((p: { stage: WorkStage; sim: boolean }) => useStageEffects('p1', p.stage, p.sim, false), {
      initialProps: { stage: 'preparer', sim: false },
    });
    expect([localStorage.getItem('velmora.derniere-etape.p1'), root.getAttribute('data-etape')]).toEqual(['preparer', 'preparer']);
    rerender({ stage: 'rapport', sim: false });
    expect([localStorage.getItem('velmora.derniere-etape.p1'), root.getAttribute('data-etape')]).toEqual(['rapport', 'rapport']);
    rerender({ stage: 'rapport', sim: true });
    expect([localStorage.getItem('velmora.derniere-etape.p1'), root.getAttribute('data-etape')]).toEqual(['rapport', 'simulation']);
    unmount();
    expect(root.hasAttribute('data-etape')).toBe(false);
  });
});
