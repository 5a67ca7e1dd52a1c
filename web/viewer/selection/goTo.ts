import type { ViewerSelection } from './selectionTypes';

export interface GoToScene {
  fitAll(layerId?: string): void;
  focusPoi(poiId: string): void;
  focusModel(instanceId: string): void;
  focusCtdCast(castId: string): void;
  focusMeasurement(layerId: string, points: readonly { x: number; z: number }[]): void;
  focusImageryLayer(imageryId: string, terrainLayerId: string): void;
  focusVectorLayer(terrainLayerId: string, bounds: { west: number; south: number; east: number; north: number }): void;
}

/** Where the records that are not the scene's own stand; an unknown id moves nothing. */
export interface GoToRecords {
  imageryTerrain?(imageryId: string): string | null;
  vector?(vectorId: string): { terrain: string; bounds: { west: number; south: number; east: number; north: number } } | null;
  measurement?(measurementId: string): { terrain: string; points: readonly { x: number; z: number }[] } | null;
}

/** Brings an item into view. */
export function goTo(scene: GoToScene, item: ViewerSelection, records: GoToRecords = {}): void {
  const id = item.id ?? '';
  switch (item.type) {
    case 'terrain':
      return scene.fitAll(id);
    case 'poi':
      return scene.focusPoi(id);
    case 'model':
      return scene.focusModel(id);
    case 'ctd':
      return scene.focusCtdCast(id);
    case 'imagery': {
      const terrain = records.imageryTerrain?.(id);
      if (terrain) scene.focusImageryLayer(id, terrain);
      return;
    }
    case 'vector': {
      const vector = records.vector?.(id);
      if (vector) scene.focusVectorLayer(vector.terrain, vector.bounds);
      return;
    }
    case 'measurement': {
      const measurement = records.measurement?.(id);
      if (measurement) scene.focusMeasurement(measurement.terrain, measurement.points);
      return;
    }
    case 'contexte':
    case 'plongee':
    case 'houle':
      return scene.fitAll();
  }
}
