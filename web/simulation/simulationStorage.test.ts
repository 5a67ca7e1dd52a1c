import { beforeEach, describe, expect, it } from 'vitest';
import { defaultDivePlan } from './divePlan';
import { defaultSimulationSettings } from './simulationSettings';
import {
  loadDivePlan,
  loadSimulationSettings,
  saveDivePlan,
  saveSimulationSettings,
  type SimulationStorage,
} from './simulationStorage';

const CURRENT = 'velmora.simulation.p1';
const LEGACY = 'velmora.cockpit-reglages.p1';
const PLAN = 'velmora.plan-cockpit.p1';

function memoryStorage(entries: Record<string, string> = {}) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
  };
}

const failing: SimulationStorage = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('quota');
  },
};

describe('loadSimulationSettings', () => {
  const withVisibility = (visibilite: number) => ({
    ...defaultSimulationSettings,
    environnement: { ...defaultSimulationSettings.environnement, visibilite },
  });

  it.each<{ name: string; entries: Record<string, string>; want: object }>([
    { name: 'nothing stored', entries: {}, want: defaultSimulationSettings },
    { name: 'the current key', entries: { [CURRENT]: '{"environnement":{"visibilite":12}}' }, want: withVisibility(12) },
    { name: 'only the older key', entries: { [LEGACY]: '{"visibilite":20}' }, want: withVisibility(20) },
    {
      name: 'both keys: the current one wins',
      entries: { [CURRENT]: '{"environnement":{"visibilite":12}}', [LEGACY]: '{"visibilite":20}' },
      want: withVisibility(12),
    },
    {
      name: 'a broken current text, without falling through to the older key',
      entries: { [CURRENT]: '{"engin":', [LEGACY]: '{"visibilite":20}' },
      want: defaultSimulationSettings,
    },
    { name: 'a broken older text', entries: { [LEGACY]: 'nope' }, want: defaultSimulationSettings },
    { name: 'a stored null', entries: { [CURRENT]: 'null' }, want: defaultSimulationSettings },
    { name: 'another project only', entries: { 'velmora.simulation.p2': '{"engin":{"latenceMs":9}}' }, want: defaultSimulationSettings },
  ])('reads $name', ({ entries, want }) => {
    expect(loadSimulationSettings('p1', memoryStorage(entries))).toEqual(want);
  });

  it('gives the defaults when storage cannot be read or is missing', () => {
    expect(loadSimulationSettings('p1', failing)).toEqual(defaultSimulationSettings);
    expect(loadSimulationSettings('p1', null)).toEqual(defaultSimulationSettings);
  });

  it('writes the whole record under the current key and leaves the older key alone', () => {
    const storage = memoryStorage({ [LEGACY]: '{"visibilite":20}' });
    const settings = loadSimulationSettings('p1', storage);
    saveSimulationSettings('p1', { ...settings, engin: { ...settings.engin, latenceMs: 250 } }, storage);
    expect(storage.map.get(LEGACY)).toBe('{"visibilite":20}');
    const written = JSON.parse(storage.map.get(CURRENT)!);
    expect(written).toEqual({ ...withVisibility(20), engin: { classe: 'observation', latenceMs: 250 } });
    expect(loadSimulationSettings('p1', storage)).toEqual(written);
  });

  it('ignores a failed write', () => {
    expect(() => saveSimulationSettings('p1', defaultSimulationSettings, failing)).not.toThrow();
  });
});

describe('loadDivePlan', () => {
  it.each([
    { name: 'nothing stored', text: undefined, want: defaultDivePlan },
    {
      name: 'a destination only',
      text: '{"destination":{"type":"poi","id":"a"}}',
      want: { depart: { type: 'regard' }, destination: { type: 'poi', id: 'a' } },
    },
    {
      name: 'a departure, replaced whole',
      text: '{"depart":{"type":"vehicule"},"extra":1}',
      want: { depart: { type: 'vehicule' }, destination: null, extra: 1 },
    },
    { name: 'broken JSON', text: '{"depart"', want: defaultDivePlan },
    { name: 'a text that is not a record', text: '"ab"', want: defaultDivePlan },
  ])('reads $name', ({ text, want }) => {
    const storage = memoryStorage(text === undefined ? {} : { [PLAN]: text });
    expect(loadDivePlan('p1', storage)).toEqual(want);
  });

  it('round-trips a saved plan and survives failing storage', () => {
    const storage = memoryStorage();
    const plan = { depart: { type: 'modele' as const, id: 'm1' }, destination: { type: 'vehicule' as const, id: 'v2' } };
    saveDivePlan('p1', plan, storage);
    expect(loadDivePlan('p1', storage)).toEqual(plan);
    expect(loadDivePlan('p1', failing)).toEqual(defaultDivePlan);
    expect(() => saveDivePlan('p1', plan, failing)).not.toThrow();
  });
});

describe('the page storage', () => {
  beforeEach(() => localStorage.clear());

  it('is used when no storage is given', () => {
    saveSimulationSettings('p9', { ...defaultSimulationSettings, releve: { ...defaultSimulationSettings.releve, altitude: 8 } });
    expect(JSON.parse(localStorage.getItem('velmora.simulation.p9')!).releve.altitude).toBe(8);
    expect(loadSimulationSettings('p9').releve.altitude).toBe(8);
    saveDivePlan('p9', { depart: { type: 'regard' }, destination: { type: 'poi', id: 'q' } });
    expect(loadDivePlan('p9').destination).toEqual({ type: 'poi', id: 'q' });
  });
});
