import { describe, expect, it } from 'vitest';
import { defaultSimulationSettings, normalizeSimulationSettings } from './simulationSettings';

describe('normalizeSimulationSettings', () => {
  it.each([null, undefined, 5, 'text', [1, 2], {}])('gives the defaults for %j', (stored) => {
    expect(normalizeSimulationSettings(stored)).toEqual(defaultSimulationSettings);
  });

  it('overlays each section on its defaults', () => {
    const got = normalizeSimulationSettings({ engin: { latenceMs: 300 } });
    expect(got.engin).toEqual({ classe: 'observation', latenceMs: 300 });
    expect({ ...got, engin: defaultSimulationSettings.engin }).toEqual(defaultSimulationSettings);
  });

  it('merges the current and tide records one by one', () => {
    const got = normalizeSimulationSettings({ courants: { actif: true, surface: { vitesse: 1 }, maree: null } });
    expect(got.courants).toEqual({
      actif: true,
      surface: { vitesse: 1, direction: 90 },
      fond: { vitesse: 0.2, direction: 120 },
      maree: { actif: false, periodeMin: 745, amplitude: 0.6 },
    });
  });

  it('counts a section that is not a record as empty', () => {
    const got = normalizeSimulationSettings({ releve: 'abc', ombilical: [1], courants: { fond: 7 } });
    expect(got.releve).toEqual(defaultSimulationSettings.releve);
    expect(got.ombilical).toEqual(defaultSimulationSettings.ombilical);
    expect(got.courants.fond).toEqual(defaultSimulationSettings.courants.fond);
  });

  it('keeps unknown keys and stored values as they are, so they round-trip', () => {
    const stored = {
      futur: { a: 1 },
      engin: { classe: 'sous-marin', latenceMs: 'slow' },
      courants: { surface: { profil: 'log' } },
      releve: { largeur: 1e12, note: 'x' },
    };
    const got = normalizeSimulationSettings(JSON.parse(JSON.stringify(stored)));
    expect(got).toMatchObject(stored);
    expect(normalizeSimulationSettings(JSON.parse(JSON.stringify(got)))).toEqual(got);
  });

  it('never assigns prototype keys, so they leave at the next write', () => {
    const text =
      '{"__proto__":{"polluted":1},"engin":{"__proto__":{"polluted":2},"constructor":{"prototype":{"polluted":3}},"latenceMs":5},' +
      '"courants":{"surface":{"__proto__":{"polluted":4},"vitesse":2}},"prototype":{"polluted":5}}';
    const got = normalizeSimulationSettings(JSON.parse(text));
    expect(got.engin.latenceMs).toBe(5);
    expect(got.courants.surface.vitesse).toBe(2);
    for (const record of [got, got.engin, got.courants.surface]) {
      expect(Object.getPrototypeOf(record)).toBe(Object.prototype);
      expect((record as unknown as Record<string, unknown>).polluted).toBeUndefined();
    }
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(JSON.stringify(got)).not.toMatch(/__proto__|constructor|prototype|polluted/);
  });

  it('hands out records of its own: changing them leaves the defaults alone', () => {
    const got = normalizeSimulationSettings(null);
    got.courants.surface.vitesse = 9;
    got.releve.altitude = 9;
    expect(defaultSimulationSettings.courants.surface.vitesse).toBe(0.5);
    expect(defaultSimulationSettings.releve.altitude).toBe(5);
  });
});
