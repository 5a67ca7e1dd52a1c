import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { Icon } from '../kit/Icon';
import { placeDropdown, type DropdownPlacement } from './dropdownPlacement';
import { useListKeyboard } from './listKeyboard';
import './dropdown.css';

export interface DropdownOption<T> {
  valeur: T;
  libelle: string;
}

interface DropdownListProps<T> {
  bouton: HTMLElement;
  libelle: string;
  options: readonly DropdownOption<T>[];
  valeur: T;
  onChoisir: (value: T) => void;
  /** Asked to close; `refocus` gives the focus back to the button. */
  onFermer: (refocus: boolean) => void;
}

// Drawn here first, invisible, so the list has a size before it is placed.
const UNPLACED: CSSProperties = { left: -10000, top: 0, visibility: 'hidden' };

/** The open list of a Dropdown: a top-most overlay layer in the body. */
export function DropdownList<T>({ bouton, libelle, options, valeur, onChoisir, onFermer }: DropdownListProps<T>) {
  const layerRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const [active, setActive] = useState(() => Math.max(0, options.findIndex((o) => Object.is(o.valeur, valeur))));
  const [placement, setPlacement] = useState<DropdownPlacement | null>(null);
  const closeRef = useRef(onFermer);
  closeRef.current = onFermer;

  useLayoutEffect(() => {
    const layer = layerRef.current;
    if (!layer) return;
    const size = layer.getBoundingClientRect();
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    setPlacement(placeDropdown(bouton.getBoundingClientRect(), size, viewport));
  }, [bouton]);

  const placed = placement !== null;
  useEffect(() => {
    if (!placed) return;
    listRef.current?.querySelectorAll<HTMLElement>('[role="option"]')[active]?.focus({ preventScroll: true });
  }, [placed, active]);

  useEffect(() => {
    const outside = (target: EventTarget | null) =>
      !(target instanceof Node && (layerRef.current?.contains(target) || bouton.contains(target)));
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        closeRef.current(true);
      } else if (event.key === 'Tab') {
        // The focus never leaves for another control from the open list.
        event.preventDefault();
        closeRef.current(true);
      }
    };
    const onPress = (event: PointerEvent) => {
      if (outside(event.target)) closeRef.current(false);
    };
    const onScroll = (event: Event) => {
      if (!(event.target instanceof Node && layerRef.current?.contains(event.target))) closeRef.current(false);
    };
    const onResize = () => closeRef.current(false);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('pointerdown', onPress, true);
    window.addEventListener('scroll', onScroll, true);
    window.addEventListener('resize', onResize);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('pointerdown', onPress, true);
      window.removeEventListener('scroll', onScroll, true);
      window.removeEventListener('resize', onResize);
    };
  }, [bouton]);

  const choose = (index: number) => {
    onChoisir(options[index].valeur);
    onFermer(true);
  };
  const onKeyDown = useListKeyboard({ libelles: options.map((o) => o.libelle), actif: active, setActif: setActive, onValider: choose });

  return createPortal(
    <div ref={layerRef} className="coq-menu" data-couche-surgie="" style={placement ?? UNPLACED}>
      <div ref={listRef} role="listbox" aria-label={libelle} onKeyDown={onKeyDown}>
        {options.map((option, index) => {
          const selected = Object.is(option.valeur, valeur);
          return (
            <div
              key={index}
              role="option"
              className="coq-menu-option"
              aria-selected={selected}
              tabIndex={index === active ? 0 : -1}
              onClick={() => choose(index)}
            >
              <span className="coq-menu-libelle">{option.libelle}</span>
              {selected ? <Icon nom="coche" taille={14} className="coq-menu-coche" /> : null}
            </div>
          );
        })}
      </div>
    </div>,
    document.body,
  );
}
