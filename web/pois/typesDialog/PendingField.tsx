import { useState } from 'react';
import { EDITING_FIELD_ATTRIBUTE } from '../../shell';

export interface PendingFieldProps {
  value: string;
  spoken: string;
  className?: string;
  placeholder?: string;
  maxLength?: number;
  /** What the field keeps of what is typed. */
  keep?: (text: string) => string;
  /** Called on Enter or leaving with a changed value. */
  onCommit: (text: string) => void;
}

/** A field whose edit waits for Enter or leaving; Escape drops it and leaves the dialog open. */
export function PendingField({ value, spoken, className, placeholder, maxLength, keep = (t) => t, onCommit }: PendingFieldProps) {
  const [pending, setPending] = useState<string | null>(null);
  const commit = () => {
    if (pending === null) return;
    setPending(null);
    if (pending !== value) onCommit(pending);
  };
  return (
    <input
      type="text"
      className={className}
      aria-label={spoken}
      placeholder={placeholder}
      maxLength={maxLength}
      spellCheck={false}
      value={pending ?? value}
      {...{ [EDITING_FIELD_ATTRIBUTE]: pending !== null ? '' : undefined }}
      onChange={(event) => setPending(keep(event.target.value))}
      onBlur={commit}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          commit();
        } else if (event.key === 'Escape' && pending !== null) {
          event.preventDefault();
          event.stopPropagation();
          setPending(null);
        }
      }}
    />
  );
}
