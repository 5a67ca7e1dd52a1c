import { useEffect, useRef, useState } from 'react';

export const COVERAGE_SEQ_POLL_MS = 15_000;

/**
 * The coverage summary of a vehicle: its sequence is asked when `active` begins and every 15 s
 * while it lasts; the footprints are read again only when the sequence moved since the last reading.
 */
export function useCoverageSummary(
  active: boolean,
  vehicleId: string,
  nextSeq: ((vehicleId: string) => Promise<number>) | undefined,
  readSummary: ((vehicleId: string) => Promise<string>) | undefined,
): string | null {
  const [summary, setSummary] = useState<{ vehicleId: string; text: string } | null>(null);
  const lastSeq = useRef<{ vehicleId: string; seq: number } | null>(null);
  const calls = useRef({ nextSeq, readSummary });
  calls.current = { nextSeq, readSummary };
  const enabled = nextSeq !== undefined && readSummary !== undefined;

  useEffect(() => {
    if (!active || !enabled) return;
    let live = true;
    const check = async () => {
      try {
        const seq = await calls.current.nextSeq!(vehicleId);
        if (!live) return;
        const last = lastSeq.current;
        if (last && last.vehicleId === vehicleId && last.seq === seq) return;
        lastSeq.current = { vehicleId, seq };
        const text = await calls.current.readSummary!(vehicleId);
        if (live) setSummary({ vehicleId, text });
      } catch (error) {
        // The next tick tries again: the reading is forgotten so the summary is read once more.
        lastSeq.current = null;
        console.error("Couldn't read the coverage summary", error);
      }
    };
    void check();
    const timer = setInterval(() => void check(), COVERAGE_SEQ_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [active, enabled, vehicleId]);

  return enabled && summary?.vehicleId === vehicleId ? summary.text : null;
}
