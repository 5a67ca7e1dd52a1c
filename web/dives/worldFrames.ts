// Scene points carried between the frames of two projectors through geodetic coordinates.
import type { EnuProjector } from '../geo';

type Point = readonly [number, number, number];

function carry(point: Point, from: EnuProjector, to: EnuProjector): [number, number, number] {
  const [x, y, z] = point;
  const g = from.toGeodetic(x, -z, y);
  return to.toSceneLocal(g.lon, g.lat, g.elevation);
}

/** A point of a layer's frame in the world projector's frame. */
export function layerToWorldFrame(point: Point, layer: EnuProjector, world: EnuProjector): [number, number, number] {
  return carry(point, layer, world);
}

/** A point of the world projector's frame in a layer's frame. */
export function worldToLayerFrame(point: Point, layer: EnuProjector, world: EnuProjector): [number, number, number] {
  return carry(point, world, layer);
}

/** The geodetic elevation of the scene point (x, height, z): what a shown depth or elevation reads. */
export function sceneHeightToElevation(projector: EnuProjector, x: number, z: number, height: number): number {
  return projector.toGeodetic(x, -z, height).elevation;
}
