import { useState, type KeyboardEvent } from 'react';
import { parseLocaleNumber } from '../../shell';


export interface DeferredNumberInputProps {
  /** The text shown while the field is not being edited. */
  shown: string;
  label: string;
  step?: number;
  title?: string;
  /** The typed text when it is being edited; the owner may hold it to apply several fields together. */
  draft: string | null;
  onDraft(text: string | null): void;
  /** Enter or leaving the field. */
  onCommit(): void;
}

/** What a panel field's text reads as: an empty field is 0, text that is not a number is nothing. */
export function readFieldNumber(text: string): number | null {
  if (text.trim() === '') return 0;
  const value = parseLocaleNumber(text);
  return value !== null && Number.isFinite(value) ? value : null;
}

/** A number typed freely and handed on only on Enter or leaving; Escape puts the shown value back. */
export function DeferredNumberInput({ shown, label, step, title, draft, onDraft, onCommit }: DeferredNumberInputProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') onCommit();
    else if ((event.key === 'ArrowUp' || event.key === 'ArrowDown') && step !== undefined) {
      // A step is typed into the field, applied like typing on Enter or leaving.
      event.preventDefault();
      const base = readFieldNumber(draft ?? shown) ?? 0;
      const by = step * (event.shiftKey ? 10 : 1) * (event.key === 'ArrowUp' ? 1 : -1);
      onDraft(String(Number((base + by).toPrecision(12))));
    } else if (event.key === 'Escape' && draft !== null) {
      event.stopPropagation();
      onDraft(null);
    }
  };
  return (
    <input
      className="modeles-champ modeles-champ-nombre"
      type="text"
      inputMode="decimal"
      autoComplete="off"
      spellCheck={false}
      aria-label={label}
      title={title}
      value={draft ?? shown}
      onChange={(event) => onDraft(event.target.value)}
      onBlur={() => draft !== null && onCommit()}
      onKeyDown={onKeyDown}
    />
  );
}

/** One field applied alone: its own draft, handed on when it reads as a number. */
export function SingleNumberInput(props: Omit<DeferredNumberInputProps, 'draft' | 'onDraft' | 'onCommit'> & { onValue(value: number): void; accept?(value: number): boolean }) {
  const { onValue, accept, ...rest } = props;
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <DeferredNumberInput
      {...rest}
      draft={draft}
      onDraft={setDraft}
      onCommit={() => {
        if (draft === null) return;
        setDraft(null);
        const value = readFieldNumber(draft);
        if (value !== null && (accept?.(value) ?? true)) onValue(value);
      }}
    />
  );
}
