import { describe, expect, it } from 'vitest';
import { DEMO_VEHICLES, demoSeabedDepth, demoVehicleState } from './monitoringDemo';

const LAT_M = 111_320;
const LON_M = 111_320 * Math.cos((43 * Math.PI) / 180);
const KNOT = 0.514444;
const SPEED = 1.5 * KNOT;
const HALF_TURN = Math.PI * 75;
const LAP = 680 + 2 * HALF_TURN;
// The time at which Bravo has run `d` metres along its track.
const bravoAt = (d: number) => 300 + (d - 240) / SPEED;
const ALPHA_PERIOD = LAP / SPEED;

const vessel = { id: 'v', type: 'vessel' as const, name: 'Support vessel' };
const alpha = { id: 'a', type: 'rov' as const, name: 'ROV Alpha' };
const bravo = { id: 'b', type: 'rov' as const, name: 'ROV Bravo' };

describe('the monitoring demo vehicles', () => {
  it('lists the vessel and the two ROVs in order, with their colours', () => {
    expect(DEMO_VEHICLES.map((v) => [v.name, v.type, v.color])).toEqual([
      ['Support vessel', 'vessel', '#3b82f6'],
      ['ROV Alpha', 'rov', '#3fb950'],
      ['ROV Bravo', 'rov', '#a855f7'],
    ]);
  });

  it('puts the south-west corner of the seabed at 121.21 m', () => {
    expect(demoSeabedDepth(42.99, 2.99).toFixed(2)).toBe('121.21');
  });

  it.each([
    ['the vessel at 0 s', vessel, 0, { east: 0, north: 15, heading: 200 }],
    ['the vessel at 150 s', vessel, 150, { east: 15, north: 0, heading: 200 }],
    ['Bravo on its first straight', bravo, 300, { east: 0, north: -40, heading: 270 }],
    ['Bravo halfway round the west turn', bravo, bravoAt(340 + HALF_TURN / 2), { east: -175, north: -115, heading: 180 }],
    ['Bravo on its second straight', bravo, bravoAt(340 + HALF_TURN + 100), { east: 0, north: -190, heading: 90 }],
    ['Bravo halfway round the east turn', bravo, bravoAt(680 + 1.5 * HALF_TURN), { east: 315, north: -115, heading: 0 }],
    ['Bravo a lap later', bravo, 300 + LAP / SPEED, { east: 0, north: -40, heading: 270 }],
    ['Alpha at 300 s', alpha, 300, { east: -40, north: 0, heading: 180 }],
    // a − 90 is −45 here: the heading comes back into [0, 360).
    ['Alpha with its raw heading negative', alpha, 300 + 0.625 * ALPHA_PERIOD, { east: 40 * Math.sin(0.25 * Math.PI), north: 40 * Math.cos(0.25 * Math.PI), heading: 315 }],
  ])('places %s', (_case, vehicle, t, want) => {
    const state = demoVehicleState(vehicle, t * 1000, 1_000_000);
    expect((state.lon - 3) * LON_M).toBeCloseTo(want.east, 6);
    expect((state.lat - 43) * LAT_M).toBeCloseTo(want.north, 6);
    expect(state.headingDeg).toBeCloseTo(want.heading, 6);
    expect(state.headingDeg >= 0 && state.headingDeg < 360).toBe(true);
    expect([state.vehicleId, state.timestamp, state.source]).toEqual([vehicle.id, 1_000_000, 'demo']);
  });

  it('gives the vessel no depth, Bravo its dome and Alpha 12 m above the seabed, breathing', () => {
    for (const t of [0, 150, 4321]) {
      const state = demoVehicleState(vessel, t * 1000, 0);
      expect([state.depth, state.hasDepth, state.pitchDeg]).toEqual([0, false, 0]);
      expect(state.rollDeg).toBeCloseTo(2 * Math.sin(t / 7), 9);
      expect(state.speedKn).toBeCloseTo((2 * Math.PI * 15) / 600 / KNOT, 9);
    }
    const b = demoVehicleState(bravo, 300_000, 0);
    expect(b.depth).toBeCloseTo(70 + 25 * Math.exp(-(40 ** 2) / (2 * 100 ** 2)), 9);
    expect([b.hasDepth, b.speedKn]).toEqual([true, expect.closeTo(1.5, 9)]);
    const a = demoVehicleState(alpha, 300_000, 0);
    // sin(2π · 300 / 240) = 1: half a metre shallower than 12 m above the seabed.
    expect(a.depth).toBeCloseTo(demoSeabedDepth(a.lat, a.lon) - 12 + 0.5, 9);
    expect(a.pitchDeg).toBeCloseTo(3 * Math.sin(300 / 8), 9);
    expect(a.rollDeg).toBeCloseTo(Math.sin(300 / 7), 9);
  });
});
