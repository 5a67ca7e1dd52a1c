import type { LightMode } from '../scene';

export interface LightingSettings {
  ambientIntensity: number;
  lightMode: LightMode;
  headlightIntensity: number;
  fixedLightIntensity: number;
  fixedAzimuth: number;
  fixedElevation: number;
}

export const DEFAULT_LIGHTING: Readonly<LightingSettings> = {
  ambientIntensity: 6,
  lightMode: 'fixed',
  headlightIntensity: 8,
  fixedLightIntensity: 8,
  fixedAzimuth: 315,
  fixedElevation: 38,
};

export interface LightingTarget {
  setAmbientIntensity(value: number): void;
  setLightMode(mode: LightMode): void;
  setHeadlightIntensity(value: number): void;
  setFixedLightIntensity(value: number): void;
  setFixedLightAngles(azimuthDeg: number, elevationDeg: number): void;
}

/** The stored lighting over the defaults; missing or unreadable text gives the defaults. */
export function parseLighting(row: { lighting?: string | null }): LightingSettings {
  if (!row.lighting) return { ...DEFAULT_LIGHTING };
  try {
    const stored: unknown = JSON.parse(row.lighting);
    if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) return { ...DEFAULT_LIGHTING };
    return { ...DEFAULT_LIGHTING, ...(stored as Partial<LightingSettings>) };
  } catch {
    return { ...DEFAULT_LIGHTING };
  }
}

/** Forwards what changed; both angles go together since the scene takes them as one call. */
export function applyLighting(scene: LightingTarget, settings: LightingSettings, changed: Partial<LightingSettings> = settings): void {
  const has = (key: keyof LightingSettings) => Object.hasOwn(changed, key);
  if (has('ambientIntensity')) scene.setAmbientIntensity(settings.ambientIntensity);
  if (has('lightMode')) scene.setLightMode(settings.lightMode);
  if (has('headlightIntensity')) scene.setHeadlightIntensity(settings.headlightIntensity);
  if (has('fixedLightIntensity')) scene.setFixedLightIntensity(settings.fixedLightIntensity);
  if (has('fixedAzimuth') || has('fixedElevation')) scene.setFixedLightAngles(settings.fixedAzimuth, settings.fixedElevation);
}
