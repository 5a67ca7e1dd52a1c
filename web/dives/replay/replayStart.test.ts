import { describe, expect, it } from 'vitest';
import { groupTracesIntoDives } from '../dives';
import { makeTrace, samples } from '../testing/traceFixtures';
import { DivePlayer } from './DivePlayer';
import { diveGhostSpec, trackReplayRefusal } from './replayStart';

describe('trackReplayRefusal', () => {
  it.each([
    ['receiving', false, 'Falcon is live: stop its link to replay'],
    ['stale', false, 'Falcon is live: stop its link to replay'],
    ['receiving', true, 'Falcon is flown by the demo: replay on another vehicle'],
    ['listening', false, null],
    ['disconnected', true, null],
  ])('link %s, demo %s', (status, demo, expected) => {
    expect(trackReplayRefusal('Falcon', status, demo)).toBe(expected);
  });
});

describe('diveGhostSpec', () => {
  const trace = makeTrace({ id: 't1', vehicleId: 'a', points: samples(Date.UTC(2026, 2, 5, 14), 10) });
  const dive = groupTracesIntoDives([trace])[0];
  const player = new DivePlayer(dive, () => 0);

  it.each([
    ['a known vehicle', [{ id: 'a', nom: 'ROV Falcon', couleur: '#ff0000', type: 'vessel' as const }], 'Dive 03', 'Falcon · Dive 03', '#ff0000', 'vessel'],
    ['a missing vehicle', [], 'Dive 03', 'Vehicle · Dive 03', '#8b9098', 'rov'],
    ['a nameless dive', [{ id: 'a', nom: 'ROV Falcon' }], '  ', 'Falcon · Untitled dive', '#8b9098', 'rov'],
  ])('%s', (_case, vehicles, nom, name, colour, type) => {
    const { key, spec } = diveGhostSpec(trace, { ...dive, nom }, vehicles, player, 'terrain-1');
    expect([key, spec.nom, spec.couleur, spec.type, spec.layerId]).toEqual(['fantome:t1', name, colour, type, 'terrain-1']);
    expect(spec.etat()).toEqual(player.etat('t1'));
    expect(spec.etat()!.vehicleId).toBe('fantome:t1');
  });
});
