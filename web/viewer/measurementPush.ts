import { measurementValueText, profileDrawPoints, type Measurement } from '../terrain';
import { removeMeasurement, upsertMeasurement } from './laterSceneCalls';

/** Draws the visible measurements and takes the hidden ones out of the scene. */
export function pushMeasurements(scene: object, measurements: readonly Measurement[], selectedId: string | null): void {
  for (const m of measurements) {
    if (!m.visible) {
      removeMeasurement(scene, m.id);
      continue;
    }
    upsertMeasurement(
      scene,
      {
        id: m.id,
        points: m.type === 'profile' ? profileDrawPoints(m.result) : m.points,
        labelText: measurementValueText(m),
        selected: m.id === selectedId,
        closed: m.type === 'area',
      },
      m.layerId,
    );
  }
}
