import { useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { hasKeyboardFocus } from './overlayLayers';
import { placePopover, type PopoverPlacement } from './overlayPlacement';
import './popover.css';

export type PopoverFocus = 'clavier' | 'jamais' | 'toujours';

export interface PopoverProps {
  titre: string;
  onClose: () => void;
  ancre: HTMLElement | null;
  centrerSur?: HTMLElement | null;
  aDroite?: boolean;
  plaque?: HTMLElement | null;
  focusOuverture?: PopoverFocus;
  children?: ReactNode;
}

const CANDIDATES = 'button, a[href], input, select, textarea, [tabindex]:not([tabindex="-1"])';

function tabbable(root: Element): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(CANDIDATES)].filter(
    (el) => el.tabIndex >= 0 && !(el as HTMLButtonElement).disabled && el.getClientRects().length > 0,
  );
}

function entryPoint(root: Element): HTMLElement | undefined {
  const items = tabbable(root);
  return items.find((el) => el.getAttribute('aria-selected') === 'true') ?? items[0];
}

function measure(
  anchor: HTMLElement,
  centreOn: HTMLElement | null | undefined,
  plate: HTMLElement | null | undefined,
  alignRight: boolean,
  height: number,
): PopoverPlacement {
  return placePopover(
    {
      anchor: anchor.getBoundingClientRect(),
      centreOn: centreOn?.getBoundingClientRect(),
      plate: plate?.getBoundingClientRect(),
      alignRight,
    },
    { width: window.innerWidth, height: window.innerHeight },
    height,
  );
}

/** A small floating panel tied to a button; it follows the button on every frame while open. */
export function Popover({
  titre,
  onClose,
  ancre,
  centrerSur,
  aDroite = false,
  plaque,
  focusOuverture = 'clavier',
  children,
}: PopoverProps) {
  const boxRef = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<PopoverPlacement | null>(() =>
    ancre ? measure(ancre, centrerSur, plaque, aDroite, 0) : null,
  );
  const [focusOnOpen] = useState(
    () => focusOuverture === 'toujours' || (focusOuverture === 'clavier' && hasKeyboardFocus(ancre)),
  );

  useEffect(() => {
    if (!ancre) return;
    let frame = 0;
    const tick = () => {
      const next = measure(ancre, centrerSur, plaque, aDroite, boxRef.current?.offsetHeight ?? 0);
      setPlacement((prev) =>
        prev && prev.left === next.left && prev.top === next.top && prev.bottom === next.bottom ? prev : next,
      );
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [ancre, centrerSur, plaque, aDroite]);

  useEffect(() => {
    const box = boxRef.current;
    if (focusOnOpen && box) entryPoint(box)?.focus({ preventScroll: true });
  }, [focusOnOpen]);

  useEffect(() => {
    const closeToAnchor = () => {
      onClose();
      ancre?.focus({ preventScroll: true });
    };
    const onKey = (event: KeyboardEvent) => {
      const box = boxRef.current;
      if (event.defaultPrevented || !box) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        closeToAnchor();
        return;
      }
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
      const active = document.activeElement as HTMLElement | null;
      if (ancre && active === ancre) {
        const entry = entryPoint(box);
        if (event.shiftKey || !entry) return;
        event.preventDefault();
        entry.focus({ preventScroll: true });
        return;
      }
      if (!active || !box.contains(active)) return;
      const items = tabbable(box);
      const at = items.indexOf(active);
      const more = event.shiftKey
        ? items.slice(0, Math.max(at, 0)).some((el) => !el.contains(active))
        : at >= 0 && at < items.length - 1;
      if (more) return;
      event.preventDefault();
      closeToAnchor();
    };
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (!target || boxRef.current?.contains(target) || ancre?.contains(target)) return;
      onClose();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('mousedown', onPress, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('mousedown', onPress, true);
    };
  }, [ancre, onClose]);

  if (!ancre || !placement) return null;
  const classes = ['surgissant'];
  if (centrerSur) classes.push('surgissant-centre');
  else if (aDroite) classes.push('surgissant-droite');
  if (placement.versLeBas) classes.push('surgissant-bas');
  return createPortal(
    <div
      ref={boxRef}
      className={classes.join(' ')}
      role="dialog"
      aria-label={titre}
      style={{ left: placement.left, top: placement.top, bottom: placement.bottom }}
    >
      <div className="surgissant-entete">{titre}</div>
      <div className="surgissant-corps">{children}</div>
    </div>,
    document.body,
  );
}
