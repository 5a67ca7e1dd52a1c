import { describe, expect, it } from 'vitest';
import { isVehicleClassKey, vehicleClassOf, vehicleClassPresets, type VehicleClassKey } from './vehicleClasses';

// The handling table written out by hand, not read from the code, so a changed constant shows.
const HANDLING: [field: string, observation: number, travail: number, auv: number][] = [
  ['avant', 2, 1.5, 3],
  ['arriere', 1, 0.8, 0.3],
  ['travers', 1, 0.8, 0.2],
  ['verticale', 0.8, 0.6, 0.6],
  ['lacet', 36, 20, 12],
  ['turbo.avant', 3, 2, 1.6],
  ['turbo.travers', 2, 1.5, 1],
  ['turbo.vertical', 2, 1.5, 1.3],
  ['tau.avant', 1.1, 2.2, 3],
  ['tau.travers', 0.8, 1.8, 2.5],
  ['tau.vertical', 0.7, 1.4, 1.6],
  ['tau.lacet', 0.35, 0.9, 1.4],
  ['tau.assiette', 0.6, 1, 1.2],
];
const CLASSES: VehicleClassKey[] = ['observation', 'travail', 'auv'];

function leaves(value: object, prefix = ''): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, inner] of Object.entries(value)) {
    if (inner !== null && typeof inner === 'object') Object.assign(out, leaves(inner, `${prefix}${key}.`));
    else out[`${prefix}${key}`] = inner;
  }
  return out;
}

describe('vehicle class presets', () => {
  it.each(CLASSES.map((classe, column) => [classe, column] as const))('%s holds every value of the table and nothing else', (classe, column) => {
    const want = Object.fromEntries(HANDLING.map((row) => [row[0], row[column + 1]]));
    expect(leaves(vehicleClassPresets[classe].parametres)).toEqual(want);
  });

  it('names and describes the three classes', () => {
    expect(CLASSES.map((classe) => [vehicleClassPresets[classe].nom, vehicleClassPresets[classe].description])).toEqual([
      ['Observation ROV', 'Light and quick — an inspection vehicle that turns on the spot.'],
      ['Work-class ROV', 'Two tonnes on hydraulic thrusters — slower to start, slower to stop.'],
      ['AUV', 'A torpedo: fast ahead, almost nothing sideways, and three seconds of inertia.'],
    ]);
  });

  it.each([
    ['auv', 'AUV'],
    ['travail', 'Work-class ROV'],
    ['sous-marin', 'Observation ROV'],
    ['constructor', 'Observation ROV'],
    [undefined, 'Observation ROV'],
  ])('a stored class %j flies as %s', (classe, nom) => {
    expect(vehicleClassOf(classe).nom).toBe(nom);
    expect(isVehicleClassKey(classe)).toBe(nom !== 'Observation ROV');
  });
});
