import { useEffect, useRef, useState } from 'react';
import { EDITING_FIELD_ATTRIBUTE } from '../../shell';
import { committedName, folderNameClash, RENAME_MAX } from './renameRules';

export interface SiteRenameFieldProps {
  name: string;
  /** Names of the sibling folders, when a folder is renamed. */
  siblings?: readonly string[];
  top: number;
  level: number;
  /** byKey: Enter committed, so the focus goes back to the row. */
  onCommit: (name: string | null, byKey: boolean) => void;
  onCancel: () => void;
}

/** The in-place name field of a row. */
export function SiteRenameField({ name, siblings, top, level, onCommit, onCancel }: SiteRenameFieldProps) {
  const [text, setText] = useState(name);
  const [refusal, setRefusal] = useState<string | null>(null);
  const done = useRef(false);
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);

  const commit = (byKey: boolean): boolean => {
    const next = committedName(text, name);
    if (next !== null && siblings) {
      const clash = folderNameClash(next, siblings);
      if (clash) {
        setRefusal(clash);
        return false;
      }
    }
    done.current = true;
    onCommit(next, byKey);
    return true;
  };

  return (
    <div className="site-renommer" style={{ top, '--niveau': level } as React.CSSProperties}>
      <input
        ref={ref}
        className="site-renommer-champ"
        aria-label={`Rename ${name}`}
        aria-invalid={refusal !== null || undefined}
        aria-describedby={refusal ? 'site-renommer-refus' : undefined}
        maxLength={RENAME_MAX}
        value={text}
        {...{ [EDITING_FIELD_ATTRIBUTE]: '' }}
        onChange={(event) => {
          setText(event.target.value);
          setRefusal(null);
        }}
        onKeyDown={(event) => {
          event.stopPropagation();
          if (event.key === 'Enter') {
            event.preventDefault();
            commit(true);
          } else if (event.key === 'Escape') {
            event.preventDefault();
            done.current = true;
            onCancel();
          }
        }}
        onBlur={() => {
          // Leaving for another window is no decision.
          if (done.current || !document.hasFocus()) return;
          if (!commit(false)) ref.current?.focus();
        }}
      />
      {refusal && (
        <p id="site-renommer-refus" className="site-renommer-refus" role="alert">
          {refusal}
        </p>
      )}
    </div>
  );
}
