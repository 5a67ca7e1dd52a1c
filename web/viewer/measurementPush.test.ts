import { describe, expect, it } from 'vitest';
import type { Measurement } from '../terrain';
import { MeasurementPusher } from './measurementPush';
import { recordingScene } from './testScene';

const noFrame = () => undefined;

const m = (id: string, visible = true) =>
  ({ id, type: 'distance', layerId: 'T', visible, createdAt: '', points: [],
    result: { horizontalMeters: 5, distance3dMeters: 5, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 0 } }) as unknown as Measurement;

describe('pushing measurements to the scene', () => {
  it('sends only what changed: a new one, a selection moving, an eye closed; all again once forgotten', () => {
    const rec = recordingScene();
    const pusher = new MeasurementPusher();
    const list = [m('a'), m('b'), m('c', false)];
    pusher.push(rec.scene, list, null, noFrame);
    expect(rec.calls.map((c) => `${c.name} ${(c.args[0] as { id?: string }).id ?? c.args[0]}`)).toEqual(['upsertMeasurement a', 'upsertMeasurement b', 'removeMeasurement c']);

    const steps: [Measurement[], string | null, string[]][] = [
      [[...list, m('d')], null, ['upsertMeasurement d']],
      [[...list, m('d')], 'd', ['upsertMeasurement d']],
      [[list[0], m('b', false), list[2], m('d')], 'b', ['removeMeasurement b', 'upsertMeasurement d']],
    ];
    let current = [...list, m('d')];
    for (const [next, selected, want] of steps) {
      // Unchanged records keep their object, as the viewer's list does.
      current = next.map((item) => current.find((old) => old.id === item.id && old.visible === item.visible) ?? item);
      rec.calls.length = 0;
      pusher.push(rec.scene, current, selected, noFrame);
      expect(rec.calls.map((c) => `${c.name} ${(c.args[0] as { id?: string }).id ?? c.args[0]}`)).toEqual(want);
    }
    rec.calls.length = 0;
    pusher.forget();
    pusher.push(rec.scene, current, 'b', noFrame);
    expect(rec.calls).toHaveLength(4);
  });
});
