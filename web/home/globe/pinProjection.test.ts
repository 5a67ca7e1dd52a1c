import { Cartesian3, Math as CesiumMath, Matrix4, PerspectiveFrustum } from 'cesium';
import { describe, expect, it } from 'vitest';
import { projectPins, surfaceNormal, type PinView } from './pinProjection';

const R = 6378137;

// A camera on the equator's meridian 0 looking at the Earth's centre (east to the right, north up)
// or, low over the sea, looking along the surface to the east.
function view(eye: Cartesian3, direction: Cartesian3, up: Cartesian3, canvas = { left: -100, top: 0, width: 1000, height: 500 }): PinView {
  const right = Cartesian3.cross(direction, up, new Cartesian3());
  const frustum = new PerspectiveFrustum({ fov: CesiumMath.toRadians(60), aspectRatio: canvas.width / canvas.height, near: 1, far: 1e9 });
  const viewMatrix = Matrix4.computeView(eye, direction, up, right, new Matrix4());
  return { viewProjection: Matrix4.multiply(frustum.projectionMatrix, viewMatrix, new Matrix4()), camera: eye, canvas, frame: { width: 800, height: 500 } };
}
const fromSpace = view(new Cartesian3(3 * R, 0, 0), new Cartesian3(-1, 0, 0), Cartesian3.UNIT_Z);
const narrowFrame = { ...fromSpace, frame: { width: 500, height: 500 } };
const overSea = view(Cartesian3.fromDegrees(0, 0, 1000), Cartesian3.UNIT_Y, Cartesian3.UNIT_X);

const pinAt = (lon: number, lat: number) => {
  const position = Cartesian3.fromDegrees(lon, lat);
  return { id: `${lon},${lat}`, position, normal: surfaceNormal(position) };
};

describe('pin projection', () => {
  it.each([
    ['the point under the view lands on the canvas centre', fromSpace, 0, 0, { x: 400, y: 250 }],
    ['east is to the right', fromSpace, 10, 0, 'right'],
    ['north is up', fromSpace, 0, 10, 'up'],
    ['the far side is dropped', fromSpace, 180, 0, null],
    ['a near-side point outside the frame (under the canvas margin) is dropped', narrowFrame, 40, 0, null],
    ['the same point inside a wider frame is kept', fromSpace, 40, 0, 'kept'],
    ['a point facing the camera but behind the eye is dropped', overSea, -0.05, 0, null],
    ['a point ahead over the sea is kept', overSea, 0.05, 0, 'kept'],
  ] as const)('%s', (_, v, lon, lat, expected) => {
    const [hit] = projectPins([pinAt(lon, lat)], v);
    if (expected === null) expect(hit).toBeUndefined();
    else if (expected === 'right') expect(hit.x).toBeGreaterThan(400);
    else if (expected === 'up') expect(hit.y).toBeLessThan(250);
    else if (expected === 'kept') expect(hit).toBeDefined();
    else {
      expect(hit.x).toBeCloseTo(expected.x, 6);
      expect(hit.y).toBeCloseTo(expected.y, 6);
    }
  });

  it('keeps the order it is given, which decides between equally near pins', () => {
    const pins = [pinAt(1, 1), pinAt(0, 0), pinAt(-1, -1)];
    expect(projectPins(pins, fromSpace).map((p) => p.id)).toEqual(['1,1', '0,0', '-1,-1']);
  });
});
