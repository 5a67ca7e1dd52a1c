import type { VehicleState } from '../../../fleet';

export const PROVIDER_FAILED = 'Vehicle state provider failed -- hiding this vehicle this frame.';

export type StateProvider = () => VehicleState | null;

/**
 * Calls each vehicle's state provider on its own: one that throws hides only
 * its vehicle for the frame, and says so once until it answers again.
 */
export class ProviderStates {
  readonly #failing = new Set<string>();
  readonly #log: (line: string, error: unknown) => void;

  constructor(log: (line: string, error: unknown) => void = (line, error) => console.error(line, error)) {
    this.#log = log;
  }

  read(vehicleId: string, provider: StateProvider | undefined): VehicleState | null {
    if (!provider) return null;
    try {
      const state = provider();
      this.#failing.delete(vehicleId);
      return state ?? null;
    } catch (error) {
      if (!this.#failing.has(vehicleId)) {
        this.#failing.add(vehicleId);
        this.#log(PROVIDER_FAILED, error);
      }
      return null;
    }
  }

  forget(vehicleId: string): void {
    this.#failing.delete(vehicleId);
  }
}
