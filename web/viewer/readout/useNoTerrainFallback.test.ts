import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VehicleState } from '../../fleet';
import { useNoTerrainFallback, type FallbackSources } from './useNoTerrainFallback';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const state = (lat: number, lon: number) => ({ vehicleId: 'v', lat, lon }) as VehicleState;

describe('useNoTerrainFallback', () => {
  it('looks once a second until a vehicle has a fix, then stops', () => {
    let states: (VehicleState | null)[] = [null, state(0, 0)];
    const sources: FallbackSources = { etats: vi.fn(() => states) };
    const { result } = renderHook(() => useNoTerrainFallback(true, sources));
    expect(result.current).toBeNull();
    act(() => void vi.advanceTimersByTime(2000));
    expect(sources.etats).toHaveBeenCalledTimes(3);

    states = [null, state(43.2, 5.1)];
    act(() => void vi.advanceTimersByTime(1000));
    expect(result.current).toEqual({ lat: 43.2, lon: 5.1 });
    act(() => void vi.advanceTimersByTime(5000));
    expect(sources.etats).toHaveBeenCalledTimes(4);
  });

  it('falls back on the replayed dive’s traces', () => {
    const sources: FallbackSources = { etats: () => [], traces: () => [{ points: [{ lat: 0, lon: 0 }, { lat: 10, lon: 11 }] }] };
    const { result } = renderHook(() => useNoTerrainFallback(true, sources));
    expect(result.current).toEqual({ lat: 10, lon: 11 });
  });

  it('does not look while not searching', () => {
    const sources: FallbackSources = { etats: vi.fn(() => [state(43, 5)]) };
    renderHook(() => useNoTerrainFallback(false, sources));
    act(() => void vi.advanceTimersByTime(3000));
    expect(sources.etats).not.toHaveBeenCalled();
  });
});
