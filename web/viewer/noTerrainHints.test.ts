import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VehicleManager } from '../fleet';
import { FakeUdpLink } from '../fleet/testing';
import { noTerrainHints, type NoTerrainState } from './noTerrainHints';
import { RECEIVING_POLL_MS, useLinksReceiving } from './vehicles/useLinksReceiving';
import { ViewerAlerts } from './ViewerAlerts';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const base: NoTerrainState = { noTerrain: true, hasOrigin: false, receiving: true, stage: 'surveiller', sitePanelFolded: true };

describe('what an empty viewport says', () => {
  it.each<[string, Partial<NoTerrainState>, { empty: boolean; receivingWithoutTerrain: boolean }]>([
    ['a link receives on the Monitor stage', {}, { empty: false, receivingWithoutTerrain: true }],
    ['the frame has a no-terrain origin', { hasOrigin: true }, { empty: false, receivingWithoutTerrain: false }],
    ['the user is on the Prepare stage', { stage: 'preparer' }, { empty: false, receivingWithoutTerrain: false }],
    ['nothing is received', { receiving: false }, { empty: true, receivingWithoutTerrain: false }],
    ['the project has a terrain', { noTerrain: false }, { empty: false, receivingWithoutTerrain: false }],
  ])('when %s', (_case, over, want) => {
    expect(noTerrainHints({ ...base, ...over })).toEqual(want);
  });

  it('shows the receiving hint as a status whose button opens the terrain wizard', () => {
    const onAddTerrain = vi.fn();
    render(
      createElement(ViewerAlerts, {
        openingError: null, failed: [], onRemoveFailed: () => {}, importError: null, onDismissImportError: () => {}, onRetryImport: () => {},
        empty: false, receivingWithoutTerrain: true, onAddTerrain,
      }),
    );
    const hint = screen.getByRole('status');
    expect([hint.className, hint.textContent]).toEqual(['viewport-overlay viewport-overlay-hint', 'Receiving, but there is no terrain to draw on.Add a terrain']);
    fireEvent.click(screen.getByRole('button', { name: 'Add a terrain' }));
    expect(onAddTerrain).toHaveBeenCalledOnce();
  });

  it('sees a link start receiving within a second, and stops looking when told', () => {
    vi.useFakeTimers();
    const manager = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
    const runtime = manager.addVehicle({ id: 'rov' });
    const hook = renderHook(({ watching }) => useLinksReceiving(manager, watching), { initialProps: { watching: true } });
    expect(hook.result.current).toBe(false);
    runtime.telemetrySource.setDemoProvider(() => ({ vehicleId: 'rov' }) as never);
    act(() => vi.advanceTimersByTime(RECEIVING_POLL_MS));
    expect(hook.result.current).toBe(true);
    hook.rerender({ watching: false });
    expect(hook.result.current).toBe(false);
  });
});
