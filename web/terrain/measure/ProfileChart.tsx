import type { ProfileResult } from './measurementTypes';

const W = 240;
const H = 90;
const PAD = 4;

/** The polyline pieces of a profile, broken where a sample has no height. */
export function profileChartPaths(profile: Pick<ProfileResult, 'samples' | 'lengthMeters' | 'minElevationMeters' | 'maxElevationMeters'>): string[] {
  const samples = Array.isArray(profile.samples) ? profile.samples : [];
  const length = profile.lengthMeters;
  if (!(length > 0)) return [];
  const min = profile.minElevationMeters;
  const span = Math.max(profile.maxElevationMeters - min, 1e-6);
  const paths: string[] = [];
  let current: string[] = [];
  for (const s of samples) {
    if (typeof s?.elevationMeters !== 'number' || !Number.isFinite(s.elevationMeters)) {
      if (current.length > 0) paths.push(current.join(' '));
      current = [];
      continue;
    }
    const x = PAD + (s.distanceMeters / length) * (W - 2 * PAD);
    const y = PAD + (1 - (s.elevationMeters - min) / span) * (H - 2 * PAD);
    current.push(`${current.length === 0 ? 'M' : 'L'}${x.toFixed(2)} ${y.toFixed(2)}`);
  }
  if (current.length > 0) paths.push(current.join(' '));
  return paths;
}

export function ProfileChart({ profile }: { profile: ProfileResult }) {
  const paths = profileChartPaths(profile);
  if (paths.length === 0) return <p className="mesure-profil-vide">No terrain data along this line.</p>;
  return (
    <svg className="mesure-profil" viewBox={`0 0 ${W} ${H}`} preserveAspectRatio="none" role="img" aria-label="Depth profile">
      {paths.map((d, i) => (
        <path key={i} d={d} vectorEffect="non-scaling-stroke" />
      ))}
    </svg>
  );
}
