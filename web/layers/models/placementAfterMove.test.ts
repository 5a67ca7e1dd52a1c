import { describe, expect, it } from 'vitest';
import { placementAfterMove } from './placementAfterMove';

const at = { lat: 43.2, lon: 5.3 };

describe('placementAfterMove', () => {
  it.each([
    // mode, offset, dragged elevation, seabed there → mode, offset, elevation, terrain elevation
    ['snapped, moved sideways over a slope', 'terrain', 0, -41.97, -42, 'terrain', 0, -42, -42],
    ['snapped, dragged 1 m up', 'terrain', 0, -41, -42, 'offset', 1, -41, -42],
    ['at an offset, moved within the tolerance', 'offset', 2, -39.96, -42, 'offset', 2, -40, -42],
    ['at an offset, dragged down onto the seabed', 'offset', 2, -42, -42, 'offset', 0, -42, -42],
    ['absolute, moved sideways', 'absolute', 0, -35, -50, 'absolute', 0, -35, -50],
    ['snapped, no seabed under the new place', 'terrain', 0, -41, null, 'terrain', 0, -41, null],
    ['at an offset, no seabed', 'offset', 3, -20, null, 'offset', 3, -20, null],
  ] as const)('%s', (_, mode, offset, e, seabed, wantMode, wantOffset, wantElevation, wantTerrain) => {
    const next = placementAfterMove({ verticalMode: mode, verticalOffset: offset }, at, e, seabed);
    expect(next).toMatchObject({ latitude: 43.2, longitude: 5.3, verticalMode: wantMode, terrainElevation: wantTerrain });
    expect(next.verticalOffset).toBeCloseTo(wantOffset, 9);
    expect(next.elevation).toBeCloseTo(wantElevation, 9);
  });
});
