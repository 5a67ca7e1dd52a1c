import * as THREE from 'three';
import type { MeasurementInput } from './featureRenderers';
import type { FeatureHost } from '../sceneHost';

/** A measurement drawn in its terrain's frame, heights exaggerated; nothing on an unknown layer. */
export function upsertMeasurement(host: FeatureHost, measurement: MeasurementInput, layerId: string): void {
  const frame = host.repere(layerId);
  if (!frame) return;
  const e = frame.exaggeration;
  const points = measurement.points.map((p) => new THREE.Vector3(p.localX, p.elevation * e, p.localZ));
  host.renderers.measurementQueue.upsert({
    id: measurement.id,
    points,
    labelText: measurement.labelText,
    selected: measurement.selected,
    closed: measurement.closed,
  });
}
