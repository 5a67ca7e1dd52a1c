// Drifting particles around the camera: each falls at its own speed and, once
// 45 m below the camera, comes back 90 m higher, so the cloud never runs out.
// They live in the scene, not on the camera, so they drift past as it moves:
// one left more than 45 m behind on any axis comes back 90 m ahead.

export const PARTICLE_COUNT = 5000;
export const CLOUD_SIZE_M = 90;
const HALF = CLOUD_SIZE_M / 2;

export interface ParticleCloud {
  /** Scene positions, xyz per particle. */
  positions: Float32Array;
  /** Grey level, rgb per particle. */
  colours: Float32Array;
  /** Fall speed in m/s per particle. */
  speeds: Float32Array;
}

export interface Point3 {
  x: number;
  y: number;
  z: number;
}

/** A cloud spread uniformly over the 90 m cube around a point. */
export function createParticleCloud(around: Point3, count = PARTICLE_COUNT, random: () => number = Math.random): ParticleCloud {
  const positions = new Float32Array(count * 3);
  const colours = new Float32Array(count * 3);
  const speeds = new Float32Array(count);
  for (let i = 0; i < count; i++) {
    positions[3 * i] = around.x + (random() - 0.5) * CLOUD_SIZE_M;
    positions[3 * i + 1] = around.y + (random() - 0.5) * CLOUD_SIZE_M;
    positions[3 * i + 2] = around.z + (random() - 0.5) * CLOUD_SIZE_M;
    const r = random();
    const grey = 0.06 + Math.pow(r, 2.6) * 0.94;
    colours.fill(grey, 3 * i, 3 * i + 3);
    speeds[i] = 0.25 + 0.75 * r;
  }
  return { positions, colours, speeds };
}

function wrap(value: number, centre: number): number {
  const rel = value - centre;
  if (rel < -HALF) return value + CLOUD_SIZE_M * Math.ceil((-HALF - rel) / CLOUD_SIZE_M);
  if (rel > HALF) return value - CLOUD_SIZE_M * Math.ceil((rel - HALF) / CLOUD_SIZE_M);
  return value;
}

/** Lets every particle fall for dt seconds and keeps it in the cube around the camera. */
export function fallParticles(cloud: ParticleCloud, dt: number, camera: Point3): void {
  const { positions, speeds } = cloud;
  for (let i = 0; i < speeds.length; i++) {
    positions[3 * i] = wrap(positions[3 * i], camera.x);
    positions[3 * i + 1] = wrap(positions[3 * i + 1] - speeds[i] * dt, camera.y);
    positions[3 * i + 2] = wrap(positions[3 * i + 2], camera.z);
  }
}
