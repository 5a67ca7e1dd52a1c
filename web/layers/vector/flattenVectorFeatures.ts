import type { VectorFeature, VectorGeometryType, FlatVectorPart } from './types';

/** How far the drawing floats over the seabed, metres, before the exaggeration. */
export const VECTOR_LIFT_M = 0.5;

type Position = [number, number];

function pointLists(feature: VectorFeature): Position[][] {
  const g = feature.geometry;
  switch (g.type) {
    case 'Point':
      return [[g.coordinates]];
    case 'MultiPoint':
      return g.coordinates.map((p) => [p]);
    case 'LineString':
      return [g.coordinates];
    case 'MultiLineString':
    case 'Polygon':
      // Every ring of a polygon, holes included.
      return g.coordinates;
    case 'MultiPolygon':
      return g.coordinates.flat();
    default:
      return [];
  }
}

/**
 * The point lists the scene draws, each point lifted half a metre over the terrain under
 * it (0 where the terrain has none). A point the frame cannot place is put at 0, 0.
 */
export function flattenVectorFeatures(
  features: readonly VectorFeature[],
  _geometryType: VectorGeometryType,
  toSceneXZ: (lon: number, lat: number) => [number, number] | null,
  heightAt: (x: number, z: number) => number | null,
): FlatVectorPart[] {
  const parts: FlatVectorPart[] = [];
  features.forEach((feature, featureIndex) => {
    for (const list of pointLists(feature)) {
      const points = list.map(([lon, lat]) => {
        const [x, z] = toSceneXZ(lon, lat) ?? [0, 0];
        return { lon, lat, elevation: (heightAt(x, z) ?? 0) + VECTOR_LIFT_M };
      });
      parts.push({ featureIndex, points });
    }
  });
  return parts;
}
