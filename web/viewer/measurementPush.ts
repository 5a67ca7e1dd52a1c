import { measurementValueText, profileDrawPoints, type Measurement } from '../terrain';
import type { SceneManager } from '../scene';

/** Draws the visible measurements and takes the hidden ones out of the scene. */
export function pushMeasurements(
  scene: Pick<SceneManager, 'upsertMeasurement' | 'removeMeasurement'>,
  measurements: readonly Measurement[],
  selectedId: string | null,
): void {
  for (const m of measurements) {
    if (!m.visible) {
      scene.removeMeasurement(m.id);
      continue;
    }
    scene.upsertMeasurement(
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
