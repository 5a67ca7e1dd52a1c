import { measurementValueText, profileDrawPoints, type MeasureFrame, type Measurement } from '../terrain';
import type { SceneManager } from '../scene';

type PushScene = Pick<SceneManager, 'upsertMeasurement' | 'removeMeasurement'>;
type FrameOf = (layerId: string) => MeasureFrame | undefined;

// a terrain without a frame draws a profile's elevations as they are
const AT_OWN_HEIGHT: Pick<MeasureFrame, 'heightAt'> = { heightAt: (_x, _z, elevation) => elevation };

/**
 * Draws the visible measurements and takes the hidden ones out of the scene; a
 * profile's true elevations are drawn at their heights in their terrain's frame.
 */
export function pushMeasurements(
  scene: PushScene,
  measurements: readonly Measurement[],
  selectedId: string | null,
  frameOf: FrameOf,
): void {
  new MeasurementPusher().push(scene, measurements, selectedId, frameOf);
}

/**
 * Sends the scene only the measurements whose drawn form changed since the last push, so one
 * new measurement among thousands costs one upsert. Forget everything when the scene must be
 * redrawn as a whole (a theme change).
 */
export class MeasurementPusher {
  private drawn = new Map<string, { m: Measurement; selected: boolean }>();

  forget(): void {
    this.drawn.clear();
  }

  push(scene: PushScene, measurements: readonly Measurement[], selectedId: string | null, frameOf: FrameOf): void {
    const next = new Map<string, { m: Measurement; selected: boolean }>();
    for (const m of measurements) {
      const selected = m.id === selectedId;
      const before = this.drawn.get(m.id);
      next.set(m.id, { m, selected });
      // Records are replaced, never edited: the same object and flag draw the same.
      if (before && before.m === m && before.selected === selected) continue;
      if (before && before.m.visible === false && !m.visible) continue;
      if (!m.visible) {
        scene.removeMeasurement(m.id);
        continue;
      }
      scene.upsertMeasurement(
        {
          id: m.id,
          points: m.type === 'profile' ? profileDrawPoints(m.result, frameOf(m.layerId) ?? AT_OWN_HEIGHT) : m.points,
          labelText: measurementValueText(m),
          selected,
          closed: m.type === 'area',
        },
        m.layerId,
      );
    }
    this.drawn = next;
  }
}
