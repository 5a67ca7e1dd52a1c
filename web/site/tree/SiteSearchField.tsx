import { memo, useEffect, useRef } from 'react';
import { Icon, modalIsOpen } from '../../shell';

export interface SiteSearchFieldProps {
  value: string;
  onChange: (value: string) => void;
  /** Back to the list: the current row takes the focus. */
  onLeave: () => void;
}

// A folded panel hides its body, and with it the field.
const shown = (el: HTMLElement) => (typeof el.checkVisibility === 'function' ? el.checkVisibility() : el.closest('[hidden]') === null);

const inCockpit = () => document.querySelector('.viewport[data-cockpit="oui"]') !== null;

/** The site's search; Ctrl+F finds it from anywhere in the window while it is on screen. */
export const SiteSearchField = memo(function SiteSearchField({ value, onChange, onLeave }: SiteSearchFieldProps) {
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey || event.key.toLowerCase() !== 'f') return;
      const input = field.current;
      if (!input || !shown(input) || modalIsOpen() || inCockpit()) return;
      event.preventDefault();
      input.focus();
      input.select();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <div className="site-recherche">
      <Icon nom="cible" taille={12} className="site-recherche-icone" />
      <input
        ref={field}
        type="search"
        className="site-recherche-champ"
        placeholder="Search the site"
        aria-label="Search the site"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Escape') {
            if (value !== '') onChange('');
            onLeave();
          } else if (event.key === 'ArrowDown' || event.key === 'Enter') onLeave();
          else return;
          event.preventDefault();
          event.stopPropagation();
        }}
      />
      {value === '' ? (
        <kbd className="site-recherche-touche" aria-hidden="true">
          Ctrl F
        </kbd>
      ) : (
        <button type="button" className="site-recherche-effacer" title="Clear search" aria-label="Clear search" onClick={() => onChange('')}>
          <Icon nom="croix" taille={10} />
        </button>
      )}
    </div>
  );
});
