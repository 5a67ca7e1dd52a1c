export const TYPE_AHEAD_MS = 500;

// These letters belong to the viewer's own shortcuts.
const RESERVED = new Set(['s', 'p', 'm', 'o', 'i', 'c', 't', 'k']);

export const startsTypeAhead = (key: string): boolean => /^[a-z]$/i.test(key) && !RESERVED.has(key.toLowerCase());

export interface TypeAheadState {
  buffer: string;
  at: number;
}

export interface TypeAheadSearch {
  state: TypeAheadState;
  text: string;
  /** A single letter searches from the row after the focus, a longer text from the focus. */
  fromNext: boolean;
}

export function typeAheadStep(state: TypeAheadState | null, letter: string, now: number): TypeAheadSearch {
  const lower = letter.toLowerCase();
  const buffer = state && now - state.at < TYPE_AHEAD_MS ? state.buffer + lower : lower;
  const repeated = [...buffer].every((ch) => ch === buffer[0]);
  const text = repeated ? buffer[0] : buffer;
  return { state: { buffer, at: now }, text, fromNext: text.length === 1 };
}

/** The first row whose name starts with the text, from the focus (or after it), wrapping; -1 when none. */
export function findByPrefix(names: readonly (string | null)[], focus: number, text: string, fromNext: boolean): number {
  const n = names.length;
  if (n === 0) return -1;
  const wanted = text.toLowerCase();
  const start = (Math.max(focus, 0) + (fromNext && focus >= 0 ? 1 : 0)) % n;
  for (let step = 0; step < n; step += 1) {
    const i = (start + step) % n;
    const name = names[i];
    if (name !== null && name.toLowerCase().startsWith(wanted)) return i;
  }
  return -1;
}
