import '../site.css';
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { Icon } from '../../shell';
import type { SiteAddKey } from '../kinds/kindFacts';
import type { ContexteStatus } from '../rows/buildSiteItems';
import { addSections } from './addEntries';
import { useNewFolderHandler } from './folderCreation';
import { placeAddMenu, type AddMenuPlace } from './placement';

export interface SiteAddMenuProps {
  onAdd: (key: SiteAddKey) => void;
  terrainPresent: boolean;
  ouverture: 'chargement' | 'erreur' | null;
  contexte: ContexteStatus;
  /** Entries the window cannot act on stay hidden. */
  ajoutPossible?: (key: SiteAddKey) => boolean;
}

const ENTRY = '[role="menuitem"]:not([aria-disabled="true"])';

/** The "Add" button of the site panel and its menu of everything that can come into the site. */
export function SiteAddMenu({ onAdd, terrainPresent, ouverture, contexte, ajoutPossible }: SiteAddMenuProps) {
  const [open, setOpen] = useState(false);
  const [place, setPlace] = useState<AddMenuPlace | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const newFolder = useNewFolderHandler();

  useLayoutEffect(() => {
    if (!open || !button.current) return;
    const panel = button.current.closest('.panel') ?? button.current;
    setPlace(placeAddMenu(panel.getBoundingClientRect(), button.current.getBoundingClientRect(), { width: window.innerWidth, height: window.innerHeight }));
  }, [open]);

  useEffect(() => {
    if (!open) return undefined;
    menu.current?.querySelector<HTMLElement>(ENTRY)?.focus();
    const press = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !button.current?.contains(target)) setOpen(false);
    };
    document.addEventListener('pointerdown', press, true);
    return () => document.removeEventListener('pointerdown', press, true);
  }, [open]);

  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) button.current?.focus();
  };

  const choose = (run: () => void) => {
    close(false);
    run();
  };

  const onKey = (event: ReactKeyboardEvent) => {
    const entries = [...(menu.current?.querySelectorAll<HTMLElement>(ENTRY) ?? [])];
    const at = entries.indexOf(document.activeElement as HTMLElement);
    const go = (i: number) => entries[(i + entries.length) % entries.length]?.focus();
    switch (event.key) {
      case 'ArrowDown':
        go(at + 1);
        break;
      case 'ArrowUp':
        go(at < 0 ? -1 : at - 1);
        break;
      case 'Home':
        go(0);
        break;
      case 'End':
        go(-1);
        break;
      case 'Escape':
        close(menu.current?.contains(document.activeElement) ?? false);
        break;
      default:
        return;
    }
    event.preventDefault();
    event.stopPropagation();
  };

  const reason = ouverture === 'chargement' ? 'Opening project…' : 'Needs a terrain first';
  const sections = addSections(terrainPresent, contexte)
    .map((section) => ({ ...section, entries: section.entries.filter((entry) => ajoutPossible?.(entry.key) ?? true) }))
    .filter((section) => section.entries.length > 0);

  return (
    <>
      <button
        ref={button}
        type="button"
        className="site-ajout"
        title="Add to the site"
        data-guide="import-dataset"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <Icon nom="plus" taille={12} />
        <span>Add</span>
      </button>
      {open &&
        createPortal(
          <div
            ref={menu}
            className="site-ajout-menu"
            role="menu"
            aria-label="Add to the site"
            style={place ? { left: place.left, top: place.top, width: place.width, maxHeight: place.maxHeight } : { left: 0, top: 0, visibility: 'hidden' }}
            onKeyDown={onKey}
            onBlur={(event) => {
              const next = event.relatedTarget as Node | null;
              if (next && !menu.current?.contains(next) && next !== button.current) setOpen(false);
            }}
          >
            {newFolder && (
              <div className="site-ajout-section" role="group" aria-label="Organise">
                <div className="site-ajout-titre" aria-hidden="true">
                  Organise
                </div>
                <button type="button" role="menuitem" className="site-ajout-entree" onClick={() => choose(newFolder)}>
                  <Icon nom="dossier" taille={16} />
                  <span className="site-ajout-texte">
                    <span className="site-ajout-nom">New folder</span>
                    <span className="site-ajout-aide">Group anything</span>
                  </span>
                  <kbd className="site-ajout-touche">Ctrl Shift N</kbd>
                </button>
              </div>
            )}
            {sections.map((section) => (
              <div key={section.titre} className="site-ajout-section" role="group" aria-label={section.titre}>
                <div className="site-ajout-titre" aria-hidden="true">
                  {section.titre}
                </div>
                {section.entries.map((entry) => {
                  const disabled = entry.needsTerrain && !terrainPresent;
                  return (
                    <button
                      key={entry.key}
                      type="button"
                      role="menuitem"
                      className="site-ajout-entree"
                      aria-disabled={disabled || undefined}
                      title={disabled ? reason : undefined}
                      data-cle={entry.key}
                      onClick={() => !disabled && choose(() => onAdd(entry.key))}
                    >
                      <Icon nom={entry.icone} taille={16} />
                      <span className="site-ajout-texte">
                        <span className="site-ajout-nom">
                          {entry.label}
                          {entry.badge && <span className="site-ajout-badge">{entry.badge}</span>}
                        </span>
                        <span className="site-ajout-aide">
                          {entry.spinner && !disabled && <span className="site-rouet" aria-hidden="true" />}
                          {disabled ? reason : entry.aide}
                        </span>
                      </span>
                      {entry.touche && <kbd className="site-ajout-touche">{entry.touche}</kbd>}
                    </button>
                  );
                })}
              </div>
            ))}
            <p className="site-ajout-pied">Or drop a terrain or 3D model file on the window.</p>
          </div>,
          document.body,
        )}
    </>
  );
}
