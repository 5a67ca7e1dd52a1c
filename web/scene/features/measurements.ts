import * as THREE from 'three';
import type { MeasurementAddQueue } from '../measurements';

/** A measurement as the scene is handed it: its points in true heights, in its terrain's frame. */
export interface MeasurementInput {
  id: string;
  points: readonly { localX: number; elevation: number; localZ: number }[];
  labelText: string;
  selected: boolean;
  closed: boolean;
}

interface MeasurementHost {
  repere(layerId: string): { exaggeration: number } | null;
}

/** A measurement drawn in its terrain's frame, heights exaggerated; nothing on an unknown layer. */
export function upsertMeasurement(host: MeasurementHost, queue: MeasurementAddQueue, measurement: MeasurementInput, layerId: string): void {
  const frame = host.repere(layerId);
  if (!frame) return;
  const e = frame.exaggeration;
  const points = measurement.points.map((p) => new THREE.Vector3(p.localX, p.elevation * e, p.localZ));
  queue.upsert({
    id: measurement.id,
    points,
    labelText: measurement.labelText,
    selected: measurement.selected,
    closed: measurement.closed,
  });
}
