import type * as THREE from 'three';
import type { TerrainLayers } from '../terrain/terrainLayers';
import type { RayTarget } from './terrainRays';

const _hits: THREE.Intersection[] = [];

/**
 * The visible layers as ray targets. When they share one exaggeration (the
 * usual case) a single squeezed ray walks the shared chunk grid; otherwise each
 * layer is tested with its own factor.
 */
export function terrainTargets(terrain: TerrainLayers): RayTarget[] {
  const visible = [...terrain.layers.values()].filter((l) => l.group.visible && l.entries.length > 0);
  if (visible.length === 0) return [];
  const owner = (hit: THREE.Intersection): string | null => {
    for (const layer of visible) if (layer.entries.some((e) => e.mesh === hit.object)) return layer.id;
    return null;
  };
  const e = visible[0].exaggeration;
  if (visible.every((l) => l.exaggeration === e)) {
    return [{ exaggeration: e, test: (r) => terrain.intersectRay(r), layerOf: owner }];
  }
  return visible.map((layer) => ({
    exaggeration: layer.exaggeration,
    test: (r) => {
      _hits.length = 0;
      r.intersectObjects(layer.entries.map((entry) => entry.mesh), false, _hits);
      const first = _hits[0] ?? null;
      _hits.length = 0;
      return first;
    },
    layerOf: () => layer.id,
  }));
}
