import { Matrix4, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { orientationQuaternion } from './orientation';

const d = Math.PI / 180;
const FORWARD = new Vector3(0, 0, -1);
const STARBOARD = new Vector3(1, 0, 0);
const UP = new Vector3(0, 1, 0);

function turned(v: Vector3, h: number, p?: number, r?: number): Vector3 {
  return v.clone().applyQuaternion(orientationQuaternion(h, p, r));
}

function expectVector(got: Vector3, want: [number, number, number]) {
  expect(got.x).toBeCloseTo(want[0], 12);
  expect(got.y).toBeCloseTo(want[1], 12);
  expect(got.z).toBeCloseTo(want[2], 12);
}

describe('orientationQuaternion', () => {
  it.each([
    { name: 'all zero: forward', v: FORWARD, h: 0, p: 0, r: 0, want: [0, 0, -1] },
    { name: 'heading 90: forward east', v: FORWARD, h: 90, p: 0, r: 0, want: [1, 0, 0] },
    { name: 'heading 180: forward south', v: FORWARD, h: 180, p: 0, r: 0, want: [0, 0, 1] },
    { name: 'heading 90: starboard south', v: STARBOARD, h: 90, p: 0, r: 0, want: [0, 0, 1] },
    { name: 'pitch 10 lifts the nose', v: FORWARD, h: 0, p: 10, r: 0, want: [0, Math.sin(10 * d), -Math.cos(10 * d)] },
    { name: 'roll 10 raises starboard', v: STARBOARD, h: 0, p: 0, r: 10, want: [Math.cos(10 * d), Math.sin(10 * d), 0] },
    { name: 'roll leaves forward alone', v: FORWARD, h: 0, p: 0, r: 30, want: [0, 0, -1] },
    { name: 'pitch 90: up points aft', v: UP, h: 0, p: 90, r: 0, want: [0, 0, 1] },
  ] as const)('$name', ({ v, h, p, r, want }) => {
    expectVector(turned(v, h, p, r), [...want]);
  });

  it('counts missing pitch and roll as zero', () => {
    expect(orientationQuaternion(45).equals(orientationQuaternion(45, 0, 0))).toBe(true);
  });

  it('applies roll, then pitch, then heading when combined', () => {
    const [h, p, r] = [35, -12, 20];
    const want = new Matrix4()
      .makeRotationY(-h * d)
      .multiply(new Matrix4().makeRotationX(p * d))
      .multiply(new Matrix4().makeRotationZ(r * d));
    const got = new Matrix4().makeRotationFromQuaternion(orientationQuaternion(h, p, r));
    got.elements.forEach((value, i) => expect(value).toBeCloseTo(want.elements[i], 12));
  });

  it('pitches about the body axis after the heading', () => {
    // heading east, nose up 10: forward is east and up, not north and up
    expectVector(turned(FORWARD, 90, 10), [Math.cos(10 * d), Math.sin(10 * d), 0]);
  });
});
