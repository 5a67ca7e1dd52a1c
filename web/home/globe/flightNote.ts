import { Cartesian3, Ellipsoid, Math as CesiumMath, Rectangle } from 'cesium';

export type FlightKind = 'point' | 'bounds' | 'home' | 'back';

const place = (position: Cartesian3) => {
  const c = Ellipsoid.WGS84.cartesianToCartographic(position);
  return { lon: CesiumMath.toDegrees(c.longitude), lat: CesiumMath.toDegrees(c.latitude), height: c.height };
};

const degrees = (r: Rectangle) => ({
  lonMin: CesiumMath.toDegrees(r.west),
  latMin: CesiumMath.toDegrees(r.south),
  lonMax: CesiumMath.toDegrees(r.east),
  latMax: CesiumMath.toDegrees(r.north),
});

const KEPT = 10;

/**
 * The last camera flights, kept on the globe's frame as `data-vols`: the end-to-end tests
 * read where the camera went and how long it took there, since pixels drawn by a
 * software renderer arrive too late to sample.
 */
export function noteFlight(frame: HTMLElement, kind: FlightKind, duration: number, from: Cartesian3, to: Cartesian3 | Rectangle): void {
  const kept = JSON.parse(frame.dataset.vols ?? '[]') as unknown[];
  const count = Number(frame.dataset.volsCount ?? 0) + 1;
  kept.push({ n: count, kind, duration, from: place(from), to: to instanceof Rectangle ? degrees(to) : place(to) });
  frame.dataset.vols = JSON.stringify(kept.slice(-KEPT));
  frame.dataset.volsCount = String(count);
}
