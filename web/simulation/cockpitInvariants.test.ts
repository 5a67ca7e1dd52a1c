import { describe, expect, it } from 'vitest';
import { CockpitSimulator } from './cockpitSimulator';
import type { CockpitCommand, Sondeur } from './cockpitTypes';
import { lawnmowerLines } from './lawnmowerLines';
import { defaultSimulationSettings } from './simulationSettings';
import { boundedSeabed, flatSeabed, slopedSeabed, unknownSeabed } from './testing/seabeds';
import { vehicleClassPresets, type VehicleClassKey } from './vehicleClasses';

// Deterministic pseudo-random numbers (mulberry32), so a failing run can be replayed by its seed.
function random(seed: number) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    range: (min: number, max: number) => min + (max - min) * next(),
    pick: <T>(items: readonly T[]): T => items[Math.floor(next() * items.length)],
    chance: (p: number) => next() < p,
  };
}
type Random = ReturnType<typeof random>;

const CLASSES: VehicleClassKey[] = ['observation', 'travail', 'auv'];
const GRADE = 0.6;

function seabed(rnd: Random): Sondeur {
  const depth = rnd.pick([-400, -120, -30, -3, -1.2, 0, 0.5, 6]) * rnd.range(0.5, 1.5);
  switch (rnd.pick(['flat', 'sloped', 'bounded', 'waves', 'unknown'])) {
    case 'flat':
      return flatSeabed(depth);
    case 'sloped':
      return slopedSeabed(depth, rnd.range(-GRADE, GRADE));
    case 'bounded':
      return boundedSeabed(depth, rnd.range(5, 200));
    case 'waves': {
      const k = rnd.range(0.01, 0.1);
      return (x, z) => depth + (GRADE / k) * 0.5 * Math.sin(k * x) * Math.cos(k * z);
    }
    default:
      return unknownSeabed;
  }
}

function command(rnd: Random): Partial<CockpitCommand> {
  const out: Partial<CockpitCommand> = {};
  for (const axis of ['avant', 'travers', 'vertical', 'lacet'] as const) {
    if (rnd.chance(0.4)) out[axis] = rnd.pick([-1, 0, 1, rnd.range(-3, 3)]);
  }
  if (rnd.chance(0.3)) out.turbo = rnd.chance(0.5);
  return out;
}

/** The first path under value to a number that is not finite, or null; the route given is input, not state. */
function nonFinite(value: unknown, path: string): string | null {
  if (typeof value === 'number') return Number.isFinite(value) ? null : `${path} = ${value}`;
  if (!value || typeof value !== 'object') return null;
  for (const key in value) {
    if (key === 'route' && path === 'sim') continue;
    const found = nonFinite((value as Record<string, unknown>)[key], key);
    if (found !== null) return `${path}.${found}`;
  }
  return null;
}

describe('a simulator under random commands and seabeds', () => {
  it('never holds a non-finite number, and stays inside its tether and between floor and ceiling', () => {
    const failures: string[] = [];
    for (let seed = 1; seed <= 2000 && failures.length === 0; seed++) {
      const rnd = random(seed);
      const sondeur = seabed(rnd);
      const startFloor = sondeur(0, 0);
      const y = Math.min((startFloor ?? -20) + rnd.range(0, 40), -1);
      const length = rnd.pick([8, 25, 60, 300]) * rnd.range(0.8, 1.2);
      // the viewer anchors at the surface above a shallow start, else 30 m above it (kept in the water here)
      const anchor = { x: 0, y: -y < 0.6 * length ? 0 : Math.min(y + 30, 0), z: 0, longueur: length };
      const courants = {
        ...defaultSimulationSettings.courants,
        actif: true,
        surface: { vitesse: rnd.range(0, 1.5), direction: rnd.range(0, 360) },
        fond: { vitesse: rnd.range(0, 1), direction: rnd.range(-360, 720) },
        maree: { actif: rnd.chance(0.5), periodeMin: rnd.pick([0, 0.05, 745]), amplitude: rnd.range(0, 1) },
      };
      const sim = new CockpitSimulator({ x: 0, y, z: 0, cap: rnd.range(-720, 720) }, sondeur, {
        engin: vehicleClassPresets[rnd.pick(CLASSES)].parametres,
        latenceMs: rnd.pick([0, 0, 120, 500]),
        courants: rnd.chance(0.7) ? courants : null,
        ombilical: rnd.chance(0.7) ? anchor : null,
        altitudeCroisiere: rnd.range(0, 20),
      });
      if (rnd.chance(0.5)) {
        sim.viserRoute(
          lawnmowerLines({
            centreX: 0,
            centreZ: 0,
            largeur: rnd.range(0, 200),
            longueur: rnd.range(0, 400),
            espacement: rnd.range(0, 80),
            orientation: rnd.range(0, 360),
          }),
        );
        sim.piloterAuto(true);
      }
      let now = rnd.range(0, 1e6);
      for (let call = 0; call < 50; call++) {
        const action = rnd.next();
        if (action < 0.35) sim.commander(command(rnd));
        else if (action < 0.4) sim.lacher();
        else if (action < 0.45) sim.tenirAltitude(rnd.chance(0.7));
        else if (action < 0.5) sim.piloterAuto(rnd.chance(0.7));
        else if (action < 0.52) sim.viser(rnd.chance(0.8) ? { nom: 'P', x: rnd.range(-300, 300), z: rnd.range(-300, 300) } : null);
        now += rnd.chance(0.05) ? -rnd.range(0, 500) : rnd.pick([0, 16, 50, 120, 1000, rnd.range(0, 400)]);
        sim.avancerJusqua(now);

        const bad = nonFinite(sim, 'sim') ?? nonFinite(sim.lire(), 'lire');
        if (bad !== null) failures.push(`seed ${seed}: ${bad}`);
        const tether = sim.reglages.ombilical;
        if (tether && sim.horloge > 0) {
          const distance = Math.hypot(sim.x - tether.x, sim.y - tether.y, sim.z - tether.z);
          if (distance > tether.longueur * (1 + 1e-12)) failures.push(`seed ${seed}: ${distance} m out on a ${tether.longueur} m tether`);
        }
        // the tether acts last and may move the vehicle by part of one step's travel
        const tolerance = tether ? 0.1 : 1e-9;
        if (sim.y > -0.5 + tolerance) failures.push(`seed ${seed}: above the ceiling at y ${sim.y}`);
        if (sim.fond !== null && sim.fond + 1.2 <= -0.5 && sim.y < sim.fond + 1.2 - tolerance) {
          failures.push(`seed ${seed}: below the floor at y ${sim.y} over ${sim.fond}`);
        }
        if (failures.length) break;
      }
    }
    expect(failures).toEqual([]);
  });
});
