// One animation frame of the labels: markers, labels and leader lines from the scene's two maps.
import type { VehicleType } from '../vehicles/vehicleTypes';
import type { FrameWriter } from './frameWriter';
import {
  freeBand,
  GHOST_MARKER_PX,
  ghostMarker,
  labelGap,
  labelRadius,
  leaderLine,
  markerRect,
  placeLabels,
  vehicleMarker,
  type HitTarget,
  type LabelInput,
  type Marker,
  type Rect,
} from './labelPlacement';
import type { LabelsScene, LabelScreenPosition } from './labelsScene';

export interface LabelElements {
  marker: HTMLElement | null;
  label: HTMLElement | null;
  leader: HTMLElement | null;
}

export interface FrameItem {
  key: string;
  type: VehicleType;
  ghost: boolean;
  elements: LabelElements;
  size: { width: number; height: number };
}

export interface FrameInputs {
  scene: LabelsScene;
  /** Ghosts first, then vehicles; keys are the scene's. */
  items: readonly FrameItem[];
  width: number;
  occludedLeft: number;
  occludedRight: number;
}

const translate = (x: number, y: number) => `translate(${x}px, ${y}px)`;

/** Places one frame and answers the vehicles' hit targets. */
export function placeFrame({ scene, items, width, occludedLeft, occludedRight }: FrameInputs, writer: FrameWriter): HitTarget[] {
  const vehiclePositions = scene.getVehicleLabelScreenPositions();
  const ghostPositions = scene.getFantomeLabelScreenPositions();
  const obstacles: Rect[] = [];
  const placedItems: { item: FrameItem; position: LabelScreenPosition; marker: Marker | null }[] = [];

  for (const item of items) {
    const position = (item.ghost ? ghostPositions : vehiclePositions).get(item.key) ?? null;
    const marker = position ? (item.ghost ? ghostMarker(item.type, position.taillePx) : vehicleMarker(item.type, position.taillePx)) : null;
    const { marker: markerElement, label } = item.elements;
    if (markerElement) {
      writer.hidden(markerElement, marker === null);
      if (position && marker) {
        if (!item.ghost) {
          writer.style(markerElement, 'width', `${marker.size}px`);
          writer.style(markerElement, 'height', `${marker.size}px`);
          writer.attribute(markerElement, 'data-halo', marker.halo ? 'oui' : null);
        }
        const size = item.ghost ? GHOST_MARKER_PX : marker.size;
        writer.transform(markerElement, translate(Math.round(position.x - size / 2), Math.round(position.y - size / 2)));
      }
    }
    if (position && marker) obstacles.push(markerRect(position.x, position.y, marker.size));
    if (label) writer.hidden(label, position === null);
    if (!position) {
      if (item.elements.leader) writer.hidden(item.elements.leader, true);
      continue;
    }
    placedItems.push({ item, position, marker });
  }

  const inputs: LabelInput[] = placedItems.map(({ item, position, marker }) => ({
    x: position.x,
    y: position.y,
    width: item.size.width,
    height: item.size.height,
    radius: labelRadius(marker, position.taillePx),
  }));
  const rects = placeLabels(inputs, obstacles, freeBand(width, occludedLeft, occludedRight));

  const targets: HitTarget[] = [];
  placedItems.forEach(({ item, position, marker }, i) => {
    const rect = rects[i];
    const { label, leader } = item.elements;
    if (label) writer.transform(label, translate(rect.left, rect.top));
    if (item.ghost) return;
    const radius = inputs[i].radius;
    targets.push({ id: item.key, x: position.x, y: position.y, radius, hasMarker: marker !== null, rect });
    if (!leader) return;
    const line = leaderLine(position.x, position.y, radius, labelGap(radius), rect);
    writer.hidden(leader, line === null);
    if (!line) return;
    const length = Math.hypot(line.x2 - line.x1, line.y2 - line.y1);
    const angle = Math.atan2(line.y2 - line.y1, line.x2 - line.x1);
    writer.style(leader, 'width', `${Math.round(length)}px`);
    writer.transform(leader, `${translate(Math.round(line.x1), Math.round(line.y1))} rotate(${angle.toFixed(3)}rad)`);
  });
  return targets;
}
