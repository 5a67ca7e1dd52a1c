export type VehicleClassKey = 'observation' | 'travail' | 'auv';

export interface VehicleClassParameters {
  /** m/s at full ahead, full astern, full lateral and full vertical thrust. */
  avant: number;
  arriere: number;
  travers: number;
  verticale: number;
  /** Degrees per second at full turn. */
  lacet: number;
  /** Speed multipliers under turbo (never astern nor on the yaw rate). */
  turbo: { avant: number; travers: number; vertical: number };
  /** Time constants of the first-order responses, s. */
  tau: { avant: number; travers: number; vertical: number; lacet: number; assiette: number };
}

export interface VehicleClassPreset {
  nom: string;
  description: string;
  parametres: VehicleClassParameters;
}

export const vehicleClassPresets: Readonly<Record<VehicleClassKey, VehicleClassPreset>> = {
  observation: {
    nom: 'Observation ROV',
    description: 'Light and quick — an inspection vehicle that turns on the spot.',
    parametres: {
      avant: 2,
      arriere: 1,
      travers: 1,
      verticale: 0.8,
      lacet: 36,
      turbo: { avant: 3, travers: 2, vertical: 2 },
      tau: { avant: 1.1, travers: 0.8, vertical: 0.7, lacet: 0.35, assiette: 0.6 },
    },
  },
  travail: {
    nom: 'Work-class ROV',
    description: 'Two tonnes on hydraulic thrusters — slower to start, slower to stop.',
    parametres: {
      avant: 1.5,
      arriere: 0.8,
      travers: 0.8,
      verticale: 0.6,
      lacet: 20,
      turbo: { avant: 2, travers: 1.5, vertical: 1.5 },
      tau: { avant: 2.2, travers: 1.8, vertical: 1.4, lacet: 0.9, assiette: 1 },
    },
  },
  auv: {
    nom: 'AUV',
    description: 'A torpedo: fast ahead, almost nothing sideways, and three seconds of inertia.',
    parametres: {
      avant: 3,
      arriere: 0.3,
      travers: 0.2,
      verticale: 0.6,
      lacet: 12,
      turbo: { avant: 1.6, travers: 1, vertical: 1.3 },
      tau: { avant: 3, travers: 2.5, vertical: 1.6, lacet: 1.4, assiette: 1.2 },
    },
  },
};

export function isVehicleClassKey(value: unknown): value is VehicleClassKey {
  // Own keys only: "constructor" or "toString" would otherwise find inherited values.
  return typeof value === 'string' && Object.hasOwn(vehicleClassPresets, value);
}

/** The class a stored key flies as: an unknown class flies as "observation". */
export function vehicleClassOf(classe: unknown): VehicleClassPreset {
  return vehicleClassPresets[isVehicleClassKey(classe) ? classe : 'observation'];
}
