import { clearKeyframeIconCache as clearKeyframeIcons } from '../scene';
import type { EnuProjector } from '../geo';
import type { GebcoContextScene } from '../terrain';

// The scene calls this viewer makes that the scene manager gains with its feature
// surface, measurement drawing and keyframe icons. Until a manager has them they do
// nothing; each is called from here alone, so wiring one is a one-line change.

export interface MeasurementDraw {
  id: string;
  points: readonly { localX: number; elevation: number; localZ: number }[];
  labelText: string;
  selected: boolean;
  closed: boolean;
}

interface LaterScene {
  setSansTerrain(frame: { projecteur: EnuProjector } | null): void;
  setWorldProjector(projector: EnuProjector | null): void;
  upsertMeasurement(measurement: MeasurementDraw, layerId: string): void;
  removeMeasurement(id: string): void;
}

const later = (scene: object) => scene as Partial<LaterScene>;

export function setSansTerrain(scene: object, projector: EnuProjector | null): void {
  later(scene).setSansTerrain?.(projector ? { projecteur: projector } : null);
}

export function setWorldProjector(scene: object, projector: EnuProjector | null): void {
  later(scene).setWorldProjector?.(projector);
}

export function clearKeyframeIconCache(_scene: object): void {
  clearKeyframeIcons();
}

export function upsertMeasurement(scene: object, measurement: MeasurementDraw, layerId: string): void {
  later(scene).upsertMeasurement?.(measurement, layerId);
}

export function removeMeasurement(scene: object, id: string): void {
  later(scene).removeMeasurement?.(id);
}

/** The scene as the surrounding-seabed panel draws through it, once it can. */
export function gebcoContextScene(scene: object | null): GebcoContextScene | null {
  return scene && typeof (scene as Partial<GebcoContextScene>).setGebcoContextMesh === 'function'
    ? (scene as GebcoContextScene)
    : null;
}
