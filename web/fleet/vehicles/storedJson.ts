/** A JSON column of a vehicle's records that does not parse; the message names the vehicle. */
export class StoredJsonError extends Error {
  constructor(
    readonly vehicleLabel: string,
    readonly column: string,
  ) {
    super(`Vehicle ${vehicleLabel}: the stored ${column} is not valid JSON.`);
    this.name = 'StoredJsonError';
  }
}

export function parseStoredJson(text: unknown, column: string, vehicleLabel: string): unknown {
  if (typeof text !== 'string') throw new StoredJsonError(vehicleLabel, column);
  try {
    return JSON.parse(text);
  } catch {
    throw new StoredJsonError(vehicleLabel, column);
  }
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Runs a read that only knows the vehicle's id; a damaged column is reported by the vehicle's name. */
export async function namingVehicle<T>(work: () => Promise<T>, vehicleName: () => Promise<string | null>): Promise<T> {
  try {
    return await work();
  } catch (error) {
    if (!(error instanceof StoredJsonError)) throw error;
    const name = await vehicleName().catch(() => null);
    throw name === null ? error : new StoredJsonError(name, error.column);
  }
}
