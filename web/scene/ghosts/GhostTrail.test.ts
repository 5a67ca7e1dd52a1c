import { describe, expect, it } from 'vitest';
import { lendingVehicle } from './ghostLending';
import { GhostTrail, trailDecision, type GhostSample, type TrackPoint, type TrailStore } from './GhostTrail';

// The run semantics of the vehicles' trail buffer, kept minimal for the tests.
function runs(): TrailStore & { all: TrackPoint[][] } {
  let cut = false;
  const all: TrackPoint[][] = [];
  return {
    all,
    ajouter(p) {
      if (all.length === 0 || cut) all.push([p]);
      else all[all.length - 1].push(p);
      cut = false;
    },
    couper() {
      if (all.length) cut = true;
    },
    vider() {
      all.length = 0;
      cut = false;
    },
    dernier: () => all.at(-1)?.at(-1) ?? null,
    lesTroncons: () => all,
    nombreDePoints: () => all.reduce((n, r) => n + r.length, 0),
  };
}

const s = (t: number, x: number, extra: Partial<GhostSample> = {}): GhostSample => ({ t, x, y: -20, z: 0, mur: t, ...extra });

describe('trailDecision', () => {
  const prev = s(100_000, 0, { mur: 1000 });
  it.each([
    { name: 'a non-finite sample is ignored', sample: s(NaN, 0), want: 'ignore' },
    { name: 'replay went back', sample: s(99_000, 5, { mur: 1016 }), want: 'restart' },
    { name: 'a 10-minute seek within one frame restarts', sample: s(700_000, 5, { mur: 1016 }), want: 'restart' },
    { name: '10x across a 5 s gap resumes', sample: s(150_000, 5, { mur: 6000 }), want: 'resume' },
    { name: 'a jump without frame stamps restarts', sample: { ...s(150_000, 5), mur: undefined }, want: 'restart' },
    { name: 'a fix older than 5 s cuts', sample: s(101_000, 5, { fix: 95_000 }), want: 'cut' },
    { name: 'a point within 1 m is ignored', sample: s(101_000, 0.5), want: 'ignore' },
    { name: 'a point 2 m on is added', sample: s(101_000, 2), want: 'add' },
  ] as { name: string; sample: GhostSample; want: string }[])('$name', ({ sample, want }) =>
    expect(trailDecision(sample, prev, { x: 0, y: -20, z: 0 })).toBe(want),
  );
});

describe('GhostTrail', () => {
  it('grows, starts new runs on resume and after a cut, and starts over on a seek', () => {
    const store = runs();
    const trail = new GhostTrail(store);
    expect(trail.jouer(s(0, 0))).toBe(true);
    expect(trail.jouer(s(1000, 3))).toBe(true);
    expect(trail.jouer(s(2000, 3.5))).toBe(false);
    // 50 s of replay over 5 s of wall clock.
    expect(trail.jouer(s(52_000, 10, { mur: 7000 }))).toBe(true);
    expect(store.all.map((r) => r.length)).toEqual([2, 1]);
    expect(trail.jouer(s(53_000, 20, { mur: 8000, fix: 40_000 }))).toBe(false);
    expect(trail.jouer(s(54_000, 30, { mur: 9000 }))).toBe(true);
    expect(store.all.map((r) => r.length)).toEqual([2, 1, 1]);
    expect(trail.jouer(s(654_000, 40, { mur: 9016 }))).toBe(true);
    expect(store.all.map((r) => r.length)).toEqual([1]);
  });

  it('keeps the previous sample when one is not finite', () => {
    const trail = new GhostTrail(runs());
    trail.jouer(s(100_000, 0));
    expect(trail.jouer(s(NaN, 50))).toBe(false);
    // Measured against the sample at 100 s, not the bad one: no jump.
    expect(trail.jouer(s(101_000, 5, { mur: 100_016 }))).toBe(true);
    expect(trail.nombreDePoints()).toBe(2);
  });
});

describe('lendingVehicle', () => {
  const fleet = [
    { id: 'rov-a', type: 'rov', colour: '#FF8800 ' },
    { id: 'rov-b', type: 'rov', colour: '#00aaff' },
    { id: 'rov-c', type: 'rov', colour: '#00AAFF' },
    { id: 'boat', type: 'vessel', colour: '#ff8800' },
  ];
  it.each([
    { name: 'named and registered', ghost: { vehicleId: 'rov-b', type: 'rov', couleur: '#123456' }, want: 'rov-b' },
    { name: 'named and absent', ghost: { vehicleId: 'gone', type: 'rov', couleur: '#ff8800' }, want: null },
    { name: 'one colour match of its type', ghost: { type: 'rov', couleur: ' #ff8800' }, want: 'rov-a' },
    { name: 'two colour matches', ghost: { type: 'rov', couleur: '#00aaff' }, want: null },
    { name: 'no match', ghost: { type: 'rov', couleur: '#ffffff' }, want: null },
  ])('$name', ({ ghost, want }) => expect(lendingVehicle(ghost, fleet)).toBe(want));
});
