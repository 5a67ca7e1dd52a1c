import { describe, expect, it } from 'vitest';
import { automatedCommand, type AutomationState } from './cockpitAutomation';
import { CockpitSimulator } from './cockpitSimulator';
import { idleCommands } from './cockpitTypes';
import { lawnmowerLines } from './lawnmowerLines';
import { defaultSimulationSettings } from './simulationSettings';
import { frameClock, slopedSeabed } from './testing/seabeds';
import { vehicleClassPresets, type VehicleClassKey } from './vehicleClasses';

const DEG = Math.PI / 180;

/** A vehicle at the origin, 10 m above a flat seabed, heading `cap`, towards a waypoint at bearing and distance. */
function state(over: { cap?: number; bearing?: number; distance?: number; est?: number; nord?: number; u?: number; last?: boolean } = {}) {
  const { cap = 0, bearing = 0, distance = 1000, est = 0, nord = 0, u = 0, last = true } = over;
  const target = { nom: 'T', x: distance * Math.sin(bearing * DEG), z: -distance * Math.cos(bearing * DEG) };
  const route = last ? [target] : [target, { nom: 'after', x: 5000, z: 5000 }];
  const s: AutomationState = {
    x: 0,
    y: -40,
    z: 0,
    cap,
    u,
    fond: -50,
    commandes: { ...idleCommands },
    route,
    indexRoute: 0,
    autopilote: true,
    atteinte: false,
    station: null,
    altitudeTenue: null,
    reglages: {
      engin: vehicleClassPresets.observation.parametres,
      latenceMs: 0,
      courants: null,
      ombilical: null,
      altitudeCroisiere: 5,
    },
    courantIci: { est, nord },
  };
  return s;
}

describe('the autopilot command', () => {
  it.each([
    { name: 'no current: head for the bearing', over: { bearing: 30, cap: 30 }, lacet: 0 },
    // reference speed max(u, 0.5·2, 0.05) = 1 m/s; a 0.5 m/s push to the right asks for a 30° crab to the left
    { name: 'a cross current of half the reference speed', over: { est: 0.5, cap: 330 }, lacet: 0 },
    { name: 'a cross current as fast as the reference speed, crab clamped to 60°', over: { est: 1, cap: 300 }, lacet: 0 },
    { name: 'a cross current faster still', over: { est: 5, cap: 300 }, lacet: 0 },
    { name: 'a push to the left crabs right', over: { est: -0.5, cap: 30 }, lacet: 0 },
    { name: 'the reference speed follows u once faster', over: { est: 1, u: 2, cap: 330 }, lacet: 0 },
    { name: 'a current along the track asks for no crab', over: { nord: 1, cap: 0 }, lacet: 0 },
    { name: 'desired 350° at heading 10°: turn 20° to port', over: { bearing: 350, cap: 10 }, lacet: -0.8 },
    { name: 'desired 10° at heading 350°: turn 20° to starboard', over: { bearing: 10, cap: 350 }, lacet: 0.8 },
    { name: 'a large error turns at full rate', over: { bearing: 180, cap: 90 }, lacet: 1 },
  ])('$name', ({ over, lacet }) => {
    expect(automatedCommand(state(over)).lacet).toBeCloseTo(lacet, 9);
  });

  it.each([
    { name: 'far and on course', over: { distance: 1000 }, avant: 1, turbo: true },
    { name: 'far but 20° off', over: { distance: 1000, cap: 20 }, avant: 1, turbo: false },
    { name: 'more than 60° off', over: { distance: 1000, cap: 61 }, avant: 0.15, turbo: false },
    { name: 'within 400 m', over: { distance: 399 }, avant: 1, turbo: false },
    { name: 'last waypoint beyond 40 m', over: { distance: 41 }, avant: 1, turbo: false },
    { name: 'last waypoint within 40 m', over: { distance: 30 }, avant: 0.4, turbo: false },
    { name: 'another waypoint beyond 25 m', over: { distance: 30, last: false }, avant: 1, turbo: false },
    { name: 'another waypoint within 25 m', over: { distance: 20, last: false }, avant: 0.6, turbo: false },
  ])('flies $name at $avant ahead', ({ over, avant, turbo }) => {
    const command = automatedCommand(state(over));
    expect(command).toMatchObject({ avant, turbo, travers: 0 });
  });

  it.each([
    { name: 'below the cruise altitude', y: -48, fond: -50 as number | null, vertical: 1 },
    { name: 'slightly high', y: -44, fond: -50, vertical: -0.5 },
    { name: 'at the cruise altitude', y: -45, fond: -50, vertical: 0 },
    { name: 'over an unknown seabed', y: -45, fond: null, vertical: 0 },
  ])('holds the cruise altitude: $name', ({ y, fond, vertical }) => {
    expect(automatedCommand({ ...state(), y, fond }).vertical).toBeCloseTo(vertical, 9);
  });

  it('disengages and idles without a current waypoint', () => {
    const s = { ...state(), route: [] };
    expect(automatedCommand(s)).toEqual(idleCommands);
    expect(s.autopilote).toBe(false);
  });
});

describe('flying a survey', () => {
  const fly = (classe: VehicleClassKey, courants: boolean) => {
    const P = vehicleClassPresets[classe].parametres;
    const sim = new CockpitSimulator({ x: 0, y: -50, z: 0, cap: 200 }, slopedSeabed(-60, 0.02), {
      engin: P,
      courants: courants ? { ...defaultSimulationSettings.courants, actif: true } : null,
    });
    const route = lawnmowerLines({ centreX: 60, centreZ: -40, largeur: 80, longueur: 120, espacement: 40, orientation: 30 });
    sim.viserRoute(route);
    sim.piloterAuto(true);
    const reached: number[] = [];
    const clock = frameClock((now) => sim.avancerJusqua(now));
    for (let t = 0; t < 1500 && !sim.atteinte; t += 0.05) {
      const before = sim.indexRoute;
      clock.tick(50);
      if (sim.indexRoute !== before || sim.atteinte) {
        const passed = route[before];
        reached.push(before);
        // the step that moved on saw the vehicle within 10 m of the waypoint passed (before it moved)
        expect(Math.hypot(passed.x - sim.x, passed.z - sim.z)).toBeLessThan(10 + 6 * 0.05 * 2);
      }
    }
    return { sim, route, reached, clock };
  };

  it.each<[VehicleClassKey, boolean]>([
    ['observation', false],
    ['observation', true],
    ['travail', true],
    ['auv', false],
  ])('the %s class reaches every waypoint in order (currents %s)', (classe, courants) => {
    const { sim, route, reached } = fly(classe, courants);
    expect(reached).toEqual(route.map((_, i) => i));
    expect([sim.atteinte, sim.autopilote, sim.station]).toEqual([true, false, { x: route[5].x, z: route[5].z }]);
  });

  it('then keeps station against the current at the cruise altitude', () => {
    const { sim, route, clock } = fly('observation', true);
    let worst = 0;
    clock.run(180, 50, () => {
      worst = Math.max(worst, Math.hypot(sim.x - route[5].x, sim.z - route[5].z));
    });
    expect(worst).toBeLessThan(10);
    expect(Math.hypot(sim.x - route[5].x, sim.z - route[5].z)).toBeLessThan(2);
    expect(sim.y - (sim.fond as number)).toBeCloseTo(5, 1);
    expect(sim.lire().courant!.vitesse).toBeGreaterThan(0.2);
  });
});
