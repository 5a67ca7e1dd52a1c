import { describe, expect, it } from 'vitest';
import { createEnuProjector } from '../../geo';
import type { HeightGrid } from '../../terrain/workerSafe';
import { seabedAt, seabedOfInstance, type SeabedTerrain } from './seabed';

const ORIGIN = { lon: 5, lat: 43, elevation: 0 };

/** 3 × 3 nodes 1 km apart around the origin, all at scene height −120. */
function flatGrid(height = -120): HeightGrid {
  const n = 9;
  return {
    width: 3, height: 3, elevations: new Float32Array(n).fill(height), geodeticElevations: new Float32Array(n).fill(height),
    originX: -1000, originZ: -1000, stepColX: 1000, stepColZ: 0, stepRowX: 0, stepRowZ: 1000,
  };
}

const terrain: SeabedTerrain = { id: 't', origin: ORIGIN, mesh: { heightGrid: flatGrid() } };

describe('the seabed under a placed model', () => {
  it('is the geodetic elevation of the scene point, which the tangent frame lowers away from the origin', () => {
    const projector = createEnuProjector(ORIGIN);
    const lon = 5.01;
    const [x, , z] = projector.toSceneLocal(lon, 43, 0);
    const expected = projector.toGeodetic(x, -z, -120).elevation;
    expect(seabedAt(terrain, lon, 43)).toBeCloseTo(expected, 9);
    // 800 m off the origin the flat scene plane stands some 5 cm above the ellipsoid.
    expect(expected).toBeGreaterThan(-120);
    expect(seabedAt(terrain, 5, 43)).toBeCloseTo(-120, 6);
  });

  it.each([
    ['placed on no terrain', { sourceLayerId: null, longitude: 5, latitude: 43 }, [terrain]],
    ['on a terrain not loaded', { sourceLayerId: 'gone', longitude: 5, latitude: 43 }, [terrain]],
    ['off the grid', { sourceLayerId: 't', longitude: 5.5, latitude: 43 }, [terrain]],
    ['on a terrain without an origin', { sourceLayerId: 't', longitude: 5, latitude: 43 }, [{ ...terrain, origin: null }]],
    ['over no data', { sourceLayerId: 't', longitude: 5, latitude: 43 }, [{ ...terrain, mesh: { heightGrid: flatGrid(Number.NaN) } }]],
  ] as const)('is none %s', (_, instance, terrains) => {
    expect(seabedOfInstance(instance, terrains)).toBeNull();
  });
});
