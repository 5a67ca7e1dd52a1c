import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEnuProjector } from '../geo';
import { CockpitSimulator } from './cockpitSimulator';
import type { CockpitSettings } from './cockpitTypes';
import { defaultSimulationSettings, type CourantsSettings } from './simulationSettings';
import { boundedSeabed, flatSeabed, frameClock, slopedSeabed, unknownSeabed } from './testing/seabeds';
import { vehicleClassPresets, type VehicleClassKey } from './vehicleClasses';

const at = (y = -20, x = 0, z = 0, cap = 0) => ({ x, y, z, cap });
const flying = (sim: CockpitSimulator, startMs = 1000) => frameClock((now) => sim.avancerJusqua(now), startMs);
const currents = (over: Partial<CourantsSettings> = {}): CourantsSettings => ({
  ...defaultSimulationSettings.courants,
  actif: true,
  ...over,
});

afterEach(() => vi.restoreAllMocks());

describe('the clock', () => {
  it('only starts on the first call; the next call flies the time since', () => {
    const sim = new CockpitSimulator(at(), flatSeabed(-50));
    sim.avancerJusqua(5000);
    expect([sim.horloge, sim.duree, sim.dernierTemps, sim.depart]).toEqual([0, 0, 5000, 5000]);
    sim.avancerJusqua(5100);
    expect(sim.horloge).toBeCloseTo(0.1, 12);
    expect(sim.duree).toBeCloseTo(0.1, 12);
  });

  it.each([
    { gapMs: 1000, steps: [0.05, 0.05, 0.05, 0.05, 0.05], clock: 0.25 },
    { gapMs: 250, steps: [0.05, 0.05, 0.05, 0.05, 0.05], clock: 0.25 },
    { gapMs: 120, steps: [0.05, 0.05, 0.02], clock: 0.12 },
    { gapMs: 16, steps: [0.016], clock: 0.016 },
    { gapMs: 0, steps: [], clock: 0 },
  ])('flies a $gapMs ms gap as $clock s in steps of at most 0.05 s', ({ gapMs, steps, clock }) => {
    const sim = new CockpitSimulator(at(), flatSeabed(-50));
    sim.avancerJusqua(0);
    const spy = vi.spyOn(sim, 'avancer');
    sim.avancerJusqua(gapMs);
    expect(spy.mock.calls.map(([dt]) => dt)).toEqual(steps.map((dt) => expect.closeTo(dt, 12)));
    expect(sim.horloge).toBeCloseTo(clock, 12);
    expect(sim.duree).toBeCloseTo(gapMs / 1000, 12);
  });

  it('ignores an earlier time and keeps its last time and duration', () => {
    const sim = new CockpitSimulator(at(), flatSeabed(-50));
    sim.avancerJusqua(1000);
    sim.avancerJusqua(1200);
    sim.avancerJusqua(1100);
    expect([sim.dernierTemps, sim.duree]).toEqual([1200, 0.2]);
    expect(sim.horloge).toBeCloseTo(0.2, 12);
    sim.avancerJusqua(1300);
    expect(sim.horloge).toBeCloseTo(0.3, 12);
  });
});

describe('thrust and responses', () => {
  it.each<{ classe: VehicleClassKey; ahead: number; astern: number; lateral: number; yaw: number }>([
    { classe: 'observation', ahead: 6, astern: -1, lateral: 2, yaw: 36 },
    { classe: 'travail', ahead: 3, astern: -0.8, lateral: 1.2, yaw: 20 },
    { classe: 'auv', ahead: 4.8, astern: -0.3, lateral: 0.2, yaw: 12 },
  ])('with turbo the $classe class settles at $ahead m/s ahead and $astern astern', ({ classe, ahead, astern, lateral, yaw }) => {
    const settle = (command: object) => {
      const sim = new CockpitSimulator(at(-100), flatSeabed(-500), { engin: vehicleClassPresets[classe].parametres });
      sim.commander({ turbo: true, ...command });
      flying(sim).run(60);
      return sim;
    };
    expect(settle({ avant: 1 }).u).toBeCloseTo(ahead, 6);
    expect(settle({ avant: -1 }).u).toBeCloseTo(astern, 6);
    expect(settle({ travers: 1 }).v).toBeCloseTo(lateral, 6);
    expect(settle({ lacet: 1 }).r).toBeCloseTo(yaw, 6);
  });

  it('reaches about 1.26 m/s after 1.1 s at full ahead from rest, at any frame rate', () => {
    for (const frameMs of [16, 50, 110, 300]) {
      const sim = new CockpitSimulator(at(), flatSeabed(-50));
      sim.commander({ avant: 1 });
      const clock = flying(sim);
      // a 300 ms frame is flown as 250 ms: give the clock the same simulated total
      while (sim.horloge < 1.1 - 1e-9) clock.tick(Math.min(frameMs, (1.1 - sim.horloge) * 1000));
      expect(sim.u).toBeCloseTo(2 * (1 - Math.exp(-1)), 6);
    }
  });

  it('clamps each axis given to [−1, 1] and keeps the others', () => {
    const sim = new CockpitSimulator(at(), flatSeabed(-50));
    sim.commander({ avant: 5, lacet: -3 });
    sim.commander({ travers: 0.5, turbo: true });
    expect(sim.consigne).toEqual({ avant: 1, travers: 0.5, vertical: 0, lacet: -1, turbo: true });
    expect(sim.commandes).toEqual(sim.consigne);
  });

  it('pitches the nose down going ahead and rolls into a turn, within the clamps', () => {
    const sim = new CockpitSimulator(at(-100), flatSeabed(-500));
    const clock = flying(sim);
    sim.commander({ avant: 1, turbo: true, lacet: 1, vertical: 1 });
    clock.run(30);
    // 6·1.6/0.8 − 2·6/2 = 6°, 4·36/36 = 4°
    expect(sim.tangage).toBeCloseTo(6, 3);
    expect(sim.roulis).toBeCloseTo(4, 3);
    sim.commander({ vertical: 0 });
    clock.run(30);
    // −2·6/2 = −6°, and a full dive would ask for −18°: clamped to −12°
    expect(sim.tangage).toBeCloseTo(-6, 3);
    sim.commander({ vertical: -1 });
    clock.run(30);
    expect(sim.tangage).toBeCloseTo(-12, 3);
  });
});

describe('latency', () => {
  it('applies a command latenceMs of simulated time later, to the sub-step', () => {
    const sim = new CockpitSimulator(at(), flatSeabed(-50), { latenceMs: 500 });
    for (let i = 0; i < 40; i++) sim.avancer(0.05);
    sim.commander({ avant: 1 });
    const applied: number[] = [];
    for (let i = 0; i < 12; i++) {
      sim.avancer(0.05);
      if (sim.commandes.avant === 1 && applied.length === 0) applied.push(sim.horloge);
    }
    expect(applied[0]).toBeCloseTo(2.5, 9);
    expect(sim.enAttente).toEqual([]);
  });

  it('loses a queued command on lacher, which keeps the automation', () => {
    const sim = new CockpitSimulator(at(-40), flatSeabed(-50), { latenceMs: 500 });
    sim.tenirAltitude(true);
    sim.viser({ nom: 'far', x: 0, z: -500 });
    sim.piloterAuto(true);
    sim.commander({ lacet: 1 });
    sim.lacher();
    flying(sim).run(1);
    expect(sim.enAttente).toEqual([]);
    expect([sim.autopilote, sim.commandes.lacet, sim.consigne.lacet]).toEqual([true, 0, 0]);
  });

  it('cancels the automation when the command comes into force, not when it is given', () => {
    const sim = new CockpitSimulator(at(-40), flatSeabed(-50), { latenceMs: 200 });
    sim.viser({ nom: 'far', x: 0, z: -500 });
    sim.piloterAuto(true);
    sim.commander({ travers: 1 });
    expect(sim.autopilote).toBe(true);
    for (let i = 0; i < 3; i++) sim.avancer(0.05);
    expect(sim.autopilote).toBe(true);
    sim.avancer(0.05);
    expect(sim.autopilote).toBe(false);
  });
});

describe('water limits', () => {
  it.each([
    { name: 'driven into a flat seabed', sondeur: flatSeabed(-50), vertical: -1, want: -48.8 },
    { name: 'driven down and up a rising slope', sondeur: slopedSeabed(-50, -0.2), vertical: -1, want: 'floor' as const },
    { name: 'driven up', sondeur: flatSeabed(-50), vertical: 1, want: -0.5 },
    { name: 'over a seabed above −1.7 m, the ceiling wins', sondeur: flatSeabed(-1), vertical: -1, want: -0.5 },
    { name: 'over a seabed above sea level', sondeur: flatSeabed(4), vertical: -1, want: -0.5 },
  ])('$name it stays at $want', ({ sondeur, vertical, want }) => {
    const sim = new CockpitSimulator(at(-30, 0, 0, 90), sondeur);
    sim.commander({ vertical, avant: 0.5, turbo: true });
    flying(sim).run(60);
    if (want === 'floor') expect(sim.fond).toBeGreaterThan(-20);
    expect(sim.y).toBeCloseTo(want === 'floor' ? (sim.fond as number) + 1.2 : want, 6);
    expect(vertical < 0 ? sim.w >= 0 : sim.w <= 0).toBe(true);
  });

  it('has no floor over an unknown seabed', () => {
    const sim = new CockpitSimulator(at(-30), unknownSeabed);
    sim.commander({ vertical: -1 });
    flying(sim).run(60);
    expect(sim.y).toBeLessThan(-70);
    expect(sim.lire().altitude).toBeNull();
  });

  it('applies the limits and wraps the heading at construction', () => {
    expect([-90, 360, 725].map((cap) => new CockpitSimulator(at(-20, 0, 0, cap), flatSeabed(-50)).cap)).toEqual([270, 0, 5]);
    expect(new CockpitSimulator(at(-80), flatSeabed(-50)).y).toBeCloseTo(-48.8, 9);
    expect(new CockpitSimulator(at(3), flatSeabed(-50)).y).toBe(-0.5);
    expect(new CockpitSimulator(at(-80), boundedSeabed(-50, 10), {}).y).toBeCloseTo(-48.8, 9);
    expect(new CockpitSimulator(at(-80, 50), boundedSeabed(-50, 10)).y).toBe(-80);
  });
});

describe('the current felt', () => {
  const layers = currents({ surface: { vitesse: 1, direction: 90 }, fond: { vitesse: 1, direction: 270 } });
  it.each([
    { name: 'halfway down', sondeur: flatSeabed(-40), y: -20, est: 0 },
    { name: 'near the surface', sondeur: flatSeabed(-40), y: -0.5, est: 1 - 2 * (0.5 / 40) },
    { name: 'over an unknown seabed: surface water', sondeur: unknownSeabed, y: -20, est: 1 },
    { name: 'over a seabed at sea level', sondeur: flatSeabed(0), y: -0.5, est: 1 },
    { name: 'over a seabed above sea level', sondeur: flatSeabed(3), y: -0.5, est: 1 },
  ])('$name', ({ sondeur, y, est }) => {
    const sim = new CockpitSimulator(at(y), sondeur, { courants: layers });
    sim.avancer(0.05);
    expect(sim.courantIci.est).toBeCloseTo(est, 9);
    expect(sim.courantIci.nord).toBeCloseTo(0, 9);
    expect(sim.x).toBeCloseTo(est * 0.05, 9);
  });

  it('takes the height fraction from the previous step’s seabed', () => {
    // The seabed under x < 1 is at −40, beyond it at −10.
    const sim = new CockpitSimulator(at(-20, 0.999, 0, 90), (x) => (x < 1 ? -40 : -10), { courants: layers });
    sim.u = 1;
    sim.avancer(0.05);
    expect(sim.courantIci.est).toBeCloseTo(0, 9);
    expect(sim.fond).toBe(-10);
  });

  it('is none while the currents are off', () => {
    const sim = new CockpitSimulator(at(), flatSeabed(-50), { courants: { ...layers, actif: false } });
    flying(sim).run(1);
    expect([sim.courantIci, sim.lire().courant]).toEqual([{ est: 0, nord: 0 }, null]);
  });
});

describe('the tether', () => {
  const tether = (over: Partial<CockpitSettings> = {}): Partial<CockpitSettings> => ({
    ombilical: { x: 0, y: 0, z: 0, longueur: 300 },
    ...over,
  });

  it.each([
    { name: 'driven out', command: { avant: 1, turbo: true }, settings: tether() },
    {
      name: 'carried out by the current while idle',
      command: {},
      settings: tether({ courants: currents({ surface: { vitesse: 3, direction: 45 }, fond: { vitesse: 3, direction: 45 } }) }),
    },
    {
      name: 'driven out with the current',
      command: { avant: 1, turbo: true, vertical: -0.3 },
      settings: tether({ courants: currents({ surface: { vitesse: 1.5, direction: 0 } }) }),
    },
  ])('turns taut from 294 m and holds at 300 m when $name', ({ command, settings }) => {
    const sim = new CockpitSimulator(at(-40), flatSeabed(-400), settings);
    sim.commander(command);
    let furthest = 0;
    flying(sim).run(400, 100, () => {
      const { distance, tendu } = sim.lire().ombilical!;
      furthest = Math.max(furthest, distance);
      expect(distance).toBeLessThanOrEqual(300 + 1e-9);
      expect(tendu).toBe(distance >= 294);
    });
    expect(furthest).toBeCloseTo(300, 6);
  });

  it('takes away the outward speed through the water at the cable’s end', () => {
    const sim = new CockpitSimulator(at(-40), flatSeabed(-400), tether());
    sim.commander({ avant: 1, turbo: true });
    flying(sim).run(200);
    const d = { x: sim.x, y: sim.y + 0, z: sim.z };
    const length = Math.hypot(d.x, d.y, d.z);
    const c = (sim.cap * Math.PI) / 180;
    const outward = ((sim.u * Math.sin(c) + sim.v * Math.cos(c)) * d.x + sim.w * d.y + (-sim.u * Math.cos(c) + sim.v * Math.sin(c)) * d.z) / length;
    expect(outward).toBeLessThan(1e-6);
    expect(sim.lire().ombilical).toMatchObject({ longueur: 300, tendu: true, depuisCage: false });
  });

  it('reads as a cage when the anchor lies deeper than 0.5 m, and as none without a tether', () => {
    const cage = new CockpitSimulator(at(-200), flatSeabed(-400), { ombilical: { x: 0, y: -170, z: 0, longueur: 300 } });
    expect(cage.lire().ombilical).toEqual({ distance: 30, longueur: 300, tendu: false, depuisCage: true });
    expect(new CockpitSimulator(at(), flatSeabed(-50)).lire().ombilical).toBeNull();
  });
});

describe('automation states', () => {
  const far = { nom: 'far', x: 0, z: -2000 };
  const engaged = (y = -40) => {
    const sim = new CockpitSimulator(at(y), flatSeabed(-50));
    sim.viserRoute([far]);
    sim.piloterAuto(true);
    return sim;
  };

  it.each([
    { name: 'lacet', command: { lacet: 1 } },
    { name: 'avant', command: { avant: -0.5 } },
    { name: 'travers', command: { travers: 1 } },
    { name: 'vertical', command: { vertical: 1 } },
  ])('a non-zero $name disengages the autopilot and leaves it flown by hand, with no hold', ({ command }) => {
    const sim = new CockpitSimulator(at(-40), flatSeabed(-50));
    sim.tenirAltitude(true);
    sim.viserRoute([far]);
    sim.piloterAuto(true);
    expect(sim.autopilote).toBe(true);
    sim.commander(command);
    expect([sim.autopilote, sim.altitudeTenue]).toEqual([false, null]);
    flying(sim).run(1);
    expect(sim.effectives).toEqual({ ...sim.commandes });
  });

  it('turbo alone or an all-zero command cancels nothing', () => {
    const sim = engaged();
    sim.commander({ turbo: true });
    sim.commander({ avant: 0, travers: 0, vertical: 0, lacet: 0, turbo: false });
    expect(sim.autopilote).toBe(true);
    const held = new CockpitSimulator(at(-40), flatSeabed(-50));
    held.tenirAltitude(true);
    held.commander({ turbo: true });
    expect(held.altitudeTenue).toBeCloseTo(10, 9);
  });

  it('engaging releases the altitude hold; it is refused without a waypoint', () => {
    const sim = new CockpitSimulator(at(-40), flatSeabed(-50));
    sim.tenirAltitude(true);
    sim.piloterAuto(true);
    expect([sim.autopilote, sim.altitudeTenue]).toEqual([false, 10]);
    sim.viser(far);
    sim.piloterAuto(true);
    expect([sim.autopilote, sim.altitudeTenue]).toEqual([true, null]);
    sim.viserRoute([]);
    expect(sim.autopilote).toBe(false);
  });

  it('holds the altitude with the hand off the vertical axis, and drops it on a vertical key', () => {
    const sim = new CockpitSimulator(at(-40), slopedSeabed(-50, 0.1));
    sim.tenirAltitude(true);
    sim.commander({ avant: 1 });
    flying(sim).run(60);
    expect(sim.y - (sim.fond as number)).toBeCloseTo(10, 0);
    expect(sim.altitudeTenue).toBe(10);
    sim.commander({ vertical: 0.5 });
    expect(sim.altitudeTenue).toBeNull();
  });

  it('cannot hold an altitude over an unknown seabed', () => {
    const sim = new CockpitSimulator(at(-40, 100), boundedSeabed(-50, 10));
    sim.tenirAltitude(true);
    expect(sim.altitudeTenue).toBeNull();
    expect(sim.lire().altitude).toBeNull();
  });

  it('reaches a single waypoint within 10 m in the first step and keeps station at the cruise altitude', () => {
    const sim = new CockpitSimulator(at(-30), flatSeabed(-50), { altitudeCroisiere: 6 });
    sim.viser({ nom: 'near', x: 6, z: -5 });
    sim.piloterAuto(true);
    sim.avancer(0.05);
    expect([sim.autopilote, sim.atteinte, sim.station]).toEqual([false, true, { x: 6, z: -5 }]);
    flying(sim).run(120);
    expect(Math.hypot(sim.x - 6, sim.z + 5)).toBeLessThan(0.5);
    expect(sim.y).toBeCloseTo(-44, 1);
    expect(sim.lire()).toMatchObject({ station: true, autopilote: false, destination: { nom: 'near', atteinte: true, rang: 1, total: 1 } });
  });

  it('refuses the autopilot once the route is completed, until a new route is set', () => {
    const sim = new CockpitSimulator(at(-30), flatSeabed(-50));
    sim.viser({ nom: 'near', x: 1, z: 1 });
    sim.piloterAuto(true);
    sim.avancer(0.05);
    sim.piloterAuto(true);
    expect(sim.autopilote).toBe(false);
    sim.commander({ avant: 0.2 });
    expect(sim.station).toBeNull();
    sim.viser({ nom: 'near', x: 1, z: 1 });
    expect(sim.atteinte).toBe(false);
    sim.piloterAuto(true);
    expect(sim.autopilote).toBe(true);
  });

  it('a new route drops station keeping', () => {
    const sim = new CockpitSimulator(at(-30), flatSeabed(-50));
    sim.viser({ nom: 'near', x: 1, z: 1 });
    sim.piloterAuto(true);
    sim.avancer(0.05);
    sim.viserRoute([far]);
    expect([sim.station, sim.atteinte, sim.indexRoute]).toEqual([null, false, 0]);
  });
});

describe('readings', () => {
  it('gives the heading as the course at rest and no drift at low water speed', () => {
    const sim = new CockpitSimulator(at(-20, 0, 0, 123), flatSeabed(-50));
    flying(sim).run(1);
    expect(sim.lire()).toMatchObject({ vitesse: 0, route: 123, derive: 0, altitude: 30, fond: -50, duree: 1 });
  });

  it('gives the course over ground and the drift in a cross current', () => {
    const courants = currents({ surface: { vitesse: 0.5, direction: 90 }, fond: { vitesse: 0.5, direction: 90 } });
    const sim = new CockpitSimulator(at(-20), flatSeabed(-50), { courants });
    const clock = flying(sim);
    sim.commander({ avant: 0.25 });
    clock.run(30);
    const reading = sim.lire();
    // 0.5 ahead (north) and 0.5 east: course 45°, yet the water speed of 0.5 m/s shows the drift
    expect(reading.vitesseEau).toBeCloseTo(0.5, 4);
    expect(reading.route).toBeCloseTo(45, 2);
    expect(reading.derive).toBeCloseTo(45, 2);
    expect(reading.vitesse).toBeCloseTo(Math.SQRT1_2, 4);
    expect(reading.courant).toEqual({ vitesse: expect.closeTo(0.5, 9), direction: expect.closeTo(90, 9) });
    sim.commander({ avant: 0.1 });
    clock.run(30);
    expect(sim.lire().derive).toBe(0);
  });

  it('describes the destination relative to the heading', () => {
    const sim = new CockpitSimulator(at(-20, 0, 0, 10), flatSeabed(-50));
    sim.viserRoute([
      { nom: 'A', x: -30, z: -30 },
      { nom: 'B', x: 0, z: 0 },
    ]);
    expect(sim.lireDestination()).toEqual({
      nom: 'A',
      distance: expect.closeTo(Math.hypot(30, 30), 9),
      relevement: expect.closeTo(315, 9),
      relatif: expect.closeTo(-55, 9),
      atteinte: false,
      rang: 1,
      total: 2,
    });
    sim.viserRoute([]);
    expect(sim.lireDestination()).toBeNull();
  });

  it('gives the vehicle state after advancing, through the project frame', () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
    const sim = new CockpitSimulator(at(-20, 0, 0, 90), flatSeabed(-50));
    sim.commander({ avant: 1, turbo: true });
    sim.etatVehicule(projector, 'rov-1', 0);
    const state = sim.etatVehicule(projector, 'rov-1', 200);
    expect(sim.horloge).toBeCloseTo(0.2, 12);
    const back = projector.toSceneLocal(state.lon, state.lat, -state.depth);
    expect(back[0]).toBeCloseTo(sim.x, 6);
    expect(back[1]).toBeCloseTo(sim.y, 6);
    expect(back[2]).toBeCloseTo(sim.z, 6);
    expect(state).toMatchObject({
      vehicleId: 'rov-1',
      timestamp: 1_700_000_000_000,
      hasDepth: true,
      source: 'cockpit',
      headingDeg: sim.cap,
      pitchDeg: sim.tangage,
      rollDeg: sim.roulis,
    });
    expect(state.depth).toBeCloseTo(20, 3);
    expect(state.speedKn).toBeCloseTo(sim.lire().vitesse * 1.943844, 12);
    expect(state.speedKn).toBeGreaterThan(0);
  });
});
