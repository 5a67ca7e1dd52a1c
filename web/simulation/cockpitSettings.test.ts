import { describe, expect, it } from 'vitest';
import { cockpitSettingsFrom } from './cockpitSettings';
import { defaultSimulationSettings, normalizeSimulationSettings } from './simulationSettings';
import { vehicleClassPresets } from './vehicleClasses';

const settings = (stored: object) => normalizeSimulationSettings(stored);

describe('cockpitSettingsFrom', () => {
  it('derives the defaults', () => {
    expect(cockpitSettingsFrom(defaultSimulationSettings, { x: 1, y: 0, z: 2 })).toEqual({
      engin: vehicleClassPresets.observation.parametres,
      latenceMs: 0,
      courants: null,
      ombilical: null,
      altitudeCroisiere: 5,
    });
  });

  it.each([
    ['travail', vehicleClassPresets.travail],
    ['auv', vehicleClassPresets.auv],
    ['sous-marin', vehicleClassPresets.observation],
    ['constructor', vehicleClassPresets.observation],
    ['toString', vehicleClassPresets.observation],
    ['__proto__', vehicleClassPresets.observation],
    [undefined, vehicleClassPresets.observation],
    [3, vehicleClassPresets.observation],
  ])('flies the class %j as %s', (classe, preset) => {
    expect(cockpitSettingsFrom(settings({ engin: { classe } }), null).engin).toBe(preset.parametres);
  });

  it('carries currents, tether and cruise altitude when they are on', () => {
    const s = settings({
      engin: { latenceMs: 400 },
      courants: { actif: true },
      ombilical: { actif: true, longueur: 150 },
      releve: { altitude: 8 },
    });
    const got = cockpitSettingsFrom(s, { x: 1, y: -30, z: 2 });
    expect(got.latenceMs).toBe(400);
    expect(got.courants).toBe(s.courants);
    expect(got.ombilical).toEqual({ x: 1, y: -30, z: 2, longueur: 150 });
    expect(got.altitudeCroisiere).toBe(8);
    expect(cockpitSettingsFrom(s, null).ombilical).toBeNull();
  });

  it.each([Number.NaN, Infinity, '300', null])('uses the defaults where a stored number is %j', (bad) => {
    const got = cockpitSettingsFrom(
      settings({ engin: { latenceMs: bad }, ombilical: { actif: true, longueur: bad }, releve: { altitude: bad } }),
      { x: 0, y: 0, z: 0 },
    );
    expect([got.latenceMs, got.ombilical?.longueur, got.altitudeCroisiere]).toEqual([0, 300, 5]);
  });

  it('takes only a true flag as on', () => {
    const got = cockpitSettingsFrom(settings({ courants: { actif: 'yes' }, ombilical: { actif: 1 } }), { x: 0, y: 0, z: 0 });
    expect([got.courants, got.ombilical]).toEqual([null, null]);
  });
});
