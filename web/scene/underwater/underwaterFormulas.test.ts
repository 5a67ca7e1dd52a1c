import { describe, expect, it } from 'vitest';
import { approach, clarityTarget, daylightTarget, fogDensity, hemisphereIntensity, lampIntensity } from './underwaterFormulas';
import { createParticleCloud, fallParticles } from './particles';

describe('underwater formulas', () => {
  it.each([
    ['fog at 55 m, clarity 1', () => fogDensity(55, 1), 0.07113],
    ['fog never thicker than at 1 m', () => fogDensity(0.5, 0.3), 3.912],
    ['daylight at 45 m', () => daylightTarget(45, false), 0.3679],
    ['no daylight at night', () => daylightTarget(0, true), 0],
    ['lamps, 35° cone', () => lampIntensity(0.8, 35), 88],
    ['lamps, 70° cone', () => lampIntensity(0.8, 70), 24.2],
    ['clarity without turbidity', () => clarityTarget(0, false), 1],
    ['clarity without altitude', () => clarityTarget(null, true), 1],
    ['clarity on the seabed', () => clarityTarget(-2, true), 0.3],
    ['clarity 3 m up', () => clarityTarget(3, true), 0.3 + 0.7 * (1 - Math.exp(-1))],
    ['sky at night in 55 m water', () => hemisphereIntensity(0, 55), 0.05],
    ['sky in clearest water', () => hemisphereIntensity(1, 400), 1.5],
    ['0.4 s time constant after 0.4 s', () => approach(0.4, 0.4), 1 - Math.exp(-1)],
  ])('%s', (_, value, expected) => {
    expect(value()).toBeCloseTo(expected, expected === 24.2 ? 1 : 4);
  });
});

describe('particles', () => {
  const camera = { x: 1000, y: -300, z: 50 };

  it('fill the 90 m cube around the camera with grey levels and speeds from one draw', () => {
    const cloud = createParticleCloud(camera, 500);
    for (let i = 0; i < 500; i++) {
      expect(Math.abs(cloud.positions[3 * i] - camera.x)).toBeLessThanOrEqual(45);
      expect(Math.abs(cloud.positions[3 * i + 1] - camera.y)).toBeLessThanOrEqual(45);
      const r = (cloud.speeds[i] - 0.25) / 0.75;
      expect(cloud.colours[3 * i]).toBeCloseTo(0.06 + r ** 2.6 * 0.94, 5);
    }
  });

  it('fall at their own speed and come back 90 m up past −45 m', () => {
    const cloud = createParticleCloud(camera, 2, () => 0.5);
    cloud.positions[1] = camera.y - 44.9;
    cloud.positions[4] = camera.y;
    fallParticles(cloud, 0.25, camera);
    const speed = 0.25 + 0.75 * 0.5;
    expect(cloud.positions[1]).toBeCloseTo(camera.y - 44.9 - speed * 0.25 + 90, 3);
    expect(cloud.positions[4]).toBeCloseTo(camera.y - speed * 0.25, 3);
  });

  it('stay around a camera that moved away', () => {
    const cloud = createParticleCloud(camera, 200);
    const moved = { x: camera.x + 1000, y: camera.y - 500, z: camera.z - 95 };
    fallParticles(cloud, 0, moved);
    for (let i = 0; i < 200; i++) {
      expect(Math.abs(cloud.positions[3 * i] - moved.x)).toBeLessThanOrEqual(45.001);
      expect(Math.abs(cloud.positions[3 * i + 1] - moved.y)).toBeLessThanOrEqual(45.001);
      expect(Math.abs(cloud.positions[3 * i + 2] - moved.z)).toBeLessThanOrEqual(45.001);
    }
  });
});
