import type { XyzDelimiter } from '../readers/textPoints';
import type { ImportResult } from '../terrainTypes';
import type { ImportRequest } from '../worker/import.protocol';
import type { ColumnRole } from './columnRoles';
import type { RasterFormat } from './sniffTerrainFormat';
import type { ElevationSign, SignHint, XyzAnalysis } from './xyzAnalysis';

export const IMPORTABLE_EXTENSIONS = ['.xyz', '.csv', '.txt', '.dat', '.emo', '.grd', '.nc', '.tif', '.tiff'] as const;

export interface MappingState {
  step: 'mapping';
  file: File;
  analysis: XyzAnalysis;
  lines: string[];
  roles: ColumnRole[];
  coordinateKind: 'wgs84' | 'utm';
  utmZone: number | null;
  hemisphere: 'N' | 'S';
  hasHeader: boolean;
  delimiter: XyzDelimiter;
  elevationSign: ElevationSign;
  signTouched: boolean;
  signHint: SignHint;
  /** set when the file is over its size cap: everything shows but Import */
  tooLarge: string | null;
}

export interface RasterState {
  step: 'confirmRaster';
  file: File;
  format: RasterFormat;
  tooLarge: string | null;
}

export interface EmoState {
  step: 'confirmEmo';
  file: File;
  tooLarge: string | null;
}

export type SettingsState = MappingState | RasterState | EmoState;

export interface StoreRetry {
  result: ImportResult;
  request: ImportRequest;
}

export type WizardState =
  | { step: 'select' }
  | SettingsState
  | { step: 'processing'; phase: string; origin: SettingsState }
  | ({ step: 'saving'; origin: SettingsState } & StoreRetry)
  | ({ step: 'done'; origin: SettingsState; datasetId: string | null } & StoreRetry)
  | { step: 'error'; message: string; origin: SettingsState | null; retry?: StoreRetry };

export function isSettingsState(state: WizardState): state is SettingsState {
  return state.step === 'mapping' || state.step === 'confirmRaster' || state.step === 'confirmEmo';
}
