import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { DRAG_REGION_ATTRIBUTE, focusableWithin, titleBarHeight } from '../overlay/overlayLayers';
import { filterPaletteCommands, groupBySection, type PaletteCommand } from './paletteFilter';
import './palette.css';

export interface CommandPaletteProps {
  commandes: readonly PaletteCommand[];
  onClose: () => void;
}

export function CommandPalette({ commandes, onClose }: CommandPaletteProps) {
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const panel = useRef<HTMLDivElement>(null);
  const shown = useMemo(() => filterPaletteCommands(commandes, query), [commandes, query]);
  const groups = useMemo(() => groupBySection(shown), [shown]);
  const current = Math.min(active, Math.max(0, shown.length - 1));

  useEffect(() => {
    panel.current?.querySelector('[data-actif="oui"]')?.scrollIntoView?.({ block: 'nearest' });
  }, [current, shown.length]);

  const run = (command: PaletteCommand) => {
    // Closed first, so a command that opens a dialog opens it over the project.
    onClose();
    command.faire();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const n = shown.length;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (n > 0) setActive((current + (event.key === 'ArrowDown' ? 1 : n - 1)) % n);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (n > 0) run(shown[current]);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      event.nativeEvent.stopImmediatePropagation();
      onClose();
    } else if (event.key === 'Tab' && panel.current) {
      const items = focusableWithin(panel.current);
      const first = items[0];
      const last = items[items.length - 1];
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last?.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first?.focus();
      }
    }
  };

  let index = -1;
  return createPortal(
    <div
      className="palette-voile"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && event.clientY >= titleBarHeight()) onClose();
      }}
    >
      <div className="palette-barre-titre" aria-hidden="true" {...{ [DRAG_REGION_ATTRIBUTE]: '' }} />
      <div ref={panel} className="palette" role="dialog" aria-modal="true" aria-label="Commands" onKeyDown={onKeyDown}>
        <input
          className="palette-champ"
          autoFocus
          placeholder="Type a command…"
          aria-label="Search commands"
          value={query}
          onChange={(event) => {
            setQuery(event.target.value);
            setActive(0);
          }}
        />
        <div className="palette-liste">
          {shown.length === 0 ? (
            <p className="palette-vide">No command matches “{query}”.</p>
          ) : (
            groups.map((group, g) => (
              <div className="palette-section" key={`${group.section}-${g}`}>
                <p className="palette-section-titre">{group.section}</p>
                {group.commandes.map((command) => {
                  index += 1;
                  const row = index;
                  return (
                    <button
                      type="button"
                      key={command.id}
                      className="palette-ligne"
                      data-actif={row === current ? 'oui' : 'non'}
                      onMouseMove={() => setActive(row)}
                      onClick={() => run(command)}
                    >
                      <span className="palette-libelle">{command.libelle}</span>
                      {command.raccourci ? <kbd className="palette-touche">{command.raccourci}</kbd> : null}
                    </button>
                  );
                })}
              </div>
            ))
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}
