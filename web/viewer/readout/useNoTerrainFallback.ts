import { useEffect, useState } from 'react';
import type { VehicleState } from '../../fleet';
import type { Fix } from '../projectCentre';
import { firstValidFix, firstValidTracePoint } from './vehiclePositions';

export const FALLBACK_SEARCH_MS = 1000;

export interface FallbackSources {
  /** The live states of the project's vehicles, in vehicle order. */
  etats: () => readonly (VehicleState | null | undefined)[];
  /** The traces of the dive being replayed, when one is. */
  traces?: () => readonly { points: readonly { lat: number; lon: number }[] }[];
}

/** Where a project without terrain or centre can put its frame: the first fix found, looked for once a second. */
export function noTerrainFallback(sources: FallbackSources): Fix | null {
  return firstValidFix(sources.etats()) ?? firstValidTracePoint(sources.traces?.() ?? []);
}

/** Searches while `searching` holds and stops at the first fix found. */
export function useNoTerrainFallback(searching: boolean, sources: FallbackSources | null): Fix | null {
  const [found, setFound] = useState<Fix | null>(null);
  useEffect(() => {
    if (!searching || !sources || found) return undefined;
    const look = () => {
      const fix = noTerrainFallback(sources);
      if (fix) setFound(fix);
      return fix !== null;
    };
    if (look()) return undefined;
    const timer = setInterval(() => {
      if (look()) clearInterval(timer);
    }, FALLBACK_SEARCH_MS);
    return () => clearInterval(timer);
  }, [searching, sources, found]);
  return found;
}
