import { useRef, type KeyboardEvent } from 'react';

export const TYPE_AHEAD_MS = 600;
const PAGE_ROWS = 5;

export interface ListKeyState {
  buffer: string;
  lastMs: number;
}

export type ListKeyResult =
  | { kind: 'ignore' }
  | { kind: 'move'; index: number }
  | { kind: 'choose'; index: number | null }
  | { kind: 'search'; index: number | null };

interface ListKeyInput {
  key: string;
  timeMs: number;
  labels: readonly string[];
  disabled?: readonly boolean[];
  active: number;
}

function scan(from: number, step: 1 | -1, n: number, enabled: (i: number) => boolean): number | null {
  for (let i = from; i >= 0 && i < n; i += step) if (enabled(i)) return i;
  return null;
}

function oneRepeated(text: string): boolean {
  return [...text].every((c) => c === text[0]);
}

/** The decision for one key press; `state` holds the type-ahead buffer and is updated in place. */
export function listKeyAction(input: ListKeyInput, state: ListKeyState): ListKeyResult {
  const { key, timeMs, labels, active } = input;
  const n = labels.length;
  const enabled = (i: number) => input.disabled?.[i] !== true;
  const clampRow = (i: number) => Math.min(n - 1, Math.max(0, i));
  const navigation: Record<string, () => number | null> = {
    Home: () => scan(0, 1, n, enabled),
    End: () => scan(n - 1, -1, n, enabled),
    ArrowDown: () => scan(active < 0 ? 0 : active + 1, 1, n, enabled),
    ArrowUp: () => scan(active < 0 ? n - 1 : active - 1, -1, n, enabled),
    PageDown: () => scan(clampRow(active + PAGE_ROWS), -1, n, enabled),
    PageUp: () => scan(clampRow(active - PAGE_ROWS), 1, n, enabled),
  };
  if (Object.hasOwn(navigation, key)) {
    const found = n === 0 ? null : navigation[key]();
    return { kind: 'move', index: found ?? active };
  }
  const continuing = state.buffer !== '' && timeMs - state.lastMs < TYPE_AHEAD_MS;
  if (key === 'Enter' || (key === ' ' && !continuing)) {
    return { kind: 'choose', index: active >= 0 && active < n && enabled(active) ? active : null };
  }
  if ([...key].length !== 1) return { kind: 'ignore' };
  const buffer = (continuing ? state.buffer : '') + key;
  state.buffer = buffer;
  state.lastMs = timeMs;
  const repeated = oneRepeated(buffer);
  const start = repeated ? active + 1 : Math.max(active, 0);
  const wanted = (repeated ? buffer[0] : buffer).toLocaleLowerCase('en');
  for (let k = 0; k < n; k += 1) {
    const i = (((start + k) % n) + n) % n;
    if (enabled(i) && labels[i].trimStart().toLocaleLowerCase('en').startsWith(wanted)) return { kind: 'search', index: i };
  }
  return { kind: 'search', index: null };
}

export interface ListKeyboardOptions {
  libelles: readonly string[];
  desactives?: readonly boolean[];
  actif: number;
  setActif: (index: number) => void;
  onValider: (index: number) => void;
}

/** The key handler of a list: no wrap for navigation, type-ahead within 600 ms. */
export function useListKeyboard({ libelles, desactives, actif, setActif, onValider }: ListKeyboardOptions) {
  const state = useRef<ListKeyState>({ buffer: '', lastMs: 0 });
  return (event: KeyboardEvent) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const timeMs = event.timeStamp > 0 ? event.timeStamp : performance.now();
    const result = listKeyAction({ key: event.key, timeMs, labels: libelles, disabled: desactives, active: actif }, state.current);
    if (result.kind === 'ignore') return;
    event.preventDefault();
    event.stopPropagation();
    if (result.kind === 'choose') {
      if (result.index !== null) onValider(result.index);
    } else if (result.index !== null) {
      setActif(result.index);
    }
  };
}
