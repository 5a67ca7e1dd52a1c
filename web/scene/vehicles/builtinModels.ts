import { BaseDirectory, fs } from '../../shell/bridge';

export type VehicleType = 'rov' | 'vessel';

export const BUILTIN_MODELS: Record<VehicleType, { key: string; file: string }> = {
  rov: { key: '__builtin__:rov', file: 'resources/halvard_rov.glb' },
  vessel: { key: '__builtin__:vessel', file: 'resources/boat.glb' },
};

export const builtinModelOf = (type: string) => BUILTIN_MODELS[type === 'vessel' ? 'vessel' : 'rov'];

export const vehicleDisplaySize = (type: string): number => (type === 'vessel' ? 80 : 8);

/** Reads a file from the program's resource folder. */
export type ResourceReader = (file: string) => Promise<Uint8Array>;

export const readResource: ResourceReader = (file) => fs.readFile(file, { baseDir: BaseDirectory.Resource });

export const builtinModelFailure = (file: string) =>
  `Failed to load the built-in model "${file}" -- vehicles will show the placeholder cube instead.`;
