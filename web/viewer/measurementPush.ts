import { measurementValueText, profileDrawPoints, type MeasureFrame, type Measurement } from '../terrain';
import type { SceneManager } from '../scene';

// a terrain without a frame draws a profile's elevations as they are
const AT_OWN_HEIGHT: Pick<MeasureFrame, 'heightAt'> = { heightAt: (_x, _z, elevation) => elevation };

/**
 * Draws the visible measurements and takes the hidden ones out of the scene; a
 * profile's true elevations are drawn at their heights in their terrain's frame.
 */
export function pushMeasurements(
  scene: Pick<SceneManager, 'upsertMeasurement' | 'removeMeasurement'>,
  measurements: readonly Measurement[],
  selectedId: string | null,
  frameOf: (layerId: string) => MeasureFrame | undefined,
): void {
  for (const m of measurements) {
    if (!m.visible) {
      scene.removeMeasurement(m.id);
      continue;
    }
    scene.upsertMeasurement(
      {
        id: m.id,
        points: m.type === 'profile' ? profileDrawPoints(m.result, frameOf(m.layerId) ?? AT_OWN_HEIGHT) : m.points,
        labelText: measurementValueText(m),
        selected: m.id === selectedId,
        closed: m.type === 'area',
      },
      m.layerId,
    );
  }
}
