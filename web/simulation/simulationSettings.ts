import type { VehicleClassKey } from './vehicleClasses';

export type LampBeam = 'narrow' | 'wide' | 'flood';
export type SurveyMode = 'aucun' | 'route' | 'quadrillage';

export interface EnginSettings {
  classe: VehicleClassKey;
  latenceMs: number;
}

export interface EnvironnementSettings {
  visibilite: number;
  puissance: number;
  faisceau: LampBeam;
  gain: number;
  /** true: dome-port lens; false: flat port. */
  objectif: boolean;
  jour: boolean;
  turbiditeFond: boolean;
}

/** A current layer; `direction` is where it sets to, degrees clockwise from north. */
export interface CurrentLayer {
  vitesse: number;
  direction: number;
}

export interface TideSettings {
  actif: boolean;
  periodeMin: number;
  amplitude: number;
}

export interface CourantsSettings {
  actif: boolean;
  surface: CurrentLayer;
  fond: CurrentLayer;
  maree: TideSettings;
}

export interface OmbilicalSettings {
  actif: boolean;
  longueur: number;
}

export interface ReleveSettings {
  mode: SurveyMode;
  largeur: number;
  longueur: number;
  espacement: number;
  orientation: number;
  altitude: number;
  couloir: boolean;
  enregistrer: boolean;
}

export interface SimulationSettings {
  engin: EnginSettings;
  environnement: EnvironnementSettings;
  courants: CourantsSettings;
  ombilical: OmbilicalSettings;
  releve: ReleveSettings;
}

export const defaultSimulationSettings: SimulationSettings = Object.freeze({
  engin: Object.freeze({ classe: 'observation', latenceMs: 0 }),
  environnement: Object.freeze({
    visibilite: 55,
    puissance: 0.8,
    faisceau: 'wide',
    gain: 1,
    objectif: true,
    jour: true,
    turbiditeFond: false,
  }),
  courants: Object.freeze({
    actif: false,
    surface: Object.freeze({ vitesse: 0.5, direction: 90 }),
    fond: Object.freeze({ vitesse: 0.2, direction: 120 }),
    maree: Object.freeze({ actif: false, periodeMin: 745, amplitude: 0.6 }),
  }),
  ombilical: Object.freeze({ actif: false, longueur: 300 }),
  releve: Object.freeze({
    mode: 'aucun',
    largeur: 200,
    longueur: 300,
    espacement: 40,
    orientation: 0,
    altitude: 5,
    couloir: false,
    enregistrer: false,
  }),
}) as SimulationSettings;

type Record_ = Record<string, unknown>;

// Keys that would reach a prototype when assigned; stored texts are untrusted.
const FORBIDDEN_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

function isRecord(value: unknown): value is Record_ {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The default record overlaid with the stored one's own keys; anything but a plain record counts as empty. */
function overlay(defaults: object, stored: unknown): Record_ {
  const out: Record_ = { ...defaults };
  if (!isRecord(stored)) return out;
  for (const key of Object.keys(stored)) {
    if (!FORBIDDEN_KEYS.has(key)) out[key] = stored[key];
  }
  return out;
}

const SECTIONS = ['engin', 'environnement', 'courants', 'ombilical', 'releve'] as const;
const CURRENT_RECORDS = ['surface', 'fond', 'maree'] as const;

/** Stored settings over the defaults, section by section (and inside `courants`, record by record).
 * Unknown keys are kept so bundles round-trip them; values are neither type-checked nor clamped. */
export function normalizeSimulationSettings(stored: unknown): SimulationSettings {
  const source = isRecord(stored) ? stored : {};
  const out = overlay({}, source);
  for (const section of SECTIONS) out[section] = overlay(defaultSimulationSettings[section], source[section]);
  const courants = out.courants as Record_;
  const storedCourants = isRecord(source.courants) ? source.courants : {};
  for (const key of CURRENT_RECORDS) {
    courants[key] = overlay(defaultSimulationSettings.courants[key], storedCourants[key]);
  }
  return out as unknown as SimulationSettings;
}
