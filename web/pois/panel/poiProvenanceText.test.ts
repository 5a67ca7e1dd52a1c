import { describe, expect, it } from 'vitest';
import { poiProvenanceText } from './poiProvenanceText';

const at = new Date(2026, 2, 5, 14, 7).toISOString();

describe('poiProvenanceText', () => {
  it.each([
    [{ origin: 'manual', recordedAt: null, createdAt: at }, null, null, 'Placed 5 Mar 14:07'],
    [{ origin: 'manual', recordedAt: null, createdAt: '' }, null, null, 'Placed by hand'],
    [{ origin: 'seabed', recordedAt: at, createdAt: '2020-01-01T00:00:00Z' }, 'ROV 1', 'Dive 03', 'Dropped 5 Mar 14:07 · Dive 03 · ROV 1'],
    [{ origin: 'vehicle', recordedAt: at, createdAt: '' }, 'ROV 1', null, 'Dropped 5 Mar 14:07 · ROV 1'],
    [{ origin: 'cockpit', recordedAt: 'not a date', createdAt: '' }, null, null, 'Dropped'],
    [{ origin: 'import', recordedAt: null, createdAt: at }, null, 'Dive 03', 'Created 5 Mar 14:07 · Dive 03'],
    [{ origin: null, recordedAt: null, createdAt: '' }, null, null, 'Created'],
  ] as const)('%j with %j and %j reads %j', (poi, vehicle, extra, text) => {
    expect(poiProvenanceText(poi, vehicle, extra)).toBe(text);
  });
});
