import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { hasKeyboardFocus } from './overlayLayers';
import { placeMenu, type MenuPlacement, type MenuSide, type Rect } from './overlayPlacement';
import './menu.css';

export type MenuAnchor = HTMLElement | { x: number; y: number };

export interface AnchoredMenuProps {
  ancre: MenuAnchor;
  onClose: () => void;
  titre?: string;
  largeur?: number;
  vers?: MenuSide;
  avecChamp?: boolean;
  children?: ReactNode;
}

function anchorRect(anchor: MenuAnchor): Rect {
  if (anchor instanceof HTMLElement) return anchor.getBoundingClientRect();
  return { left: anchor.x, right: anchor.x, top: anchor.y, bottom: anchor.y };
}

const MOVABLE = '.site-menu-item:not(:disabled), .site-menu-champ';

function moveFocus(menu: HTMLElement, key: string): boolean {
  const items = [...menu.querySelectorAll<HTMLElement>(MOVABLE)];
  if (items.length === 0) return false;
  const at = items.indexOf(document.activeElement as HTMLElement);
  let next: number;
  if (key === 'Home') next = 0;
  else if (key === 'End') next = items.length - 1;
  else if (key === 'ArrowDown') next = at < 0 ? 0 : (at + 1) % items.length;
  else if (key === 'ArrowUp') next = at < 0 ? items.length - 1 : (at - 1 + items.length) % items.length;
  else return false;
  items[next].focus({ preventScroll: true });
  return true;
}

/** A menu in a portal hanging from a button or a point, kept inside the window. */
export function AnchoredMenu({
  ancre,
  onClose,
  titre,
  largeur = 248,
  vers = 'bas',
  avecChamp = false,
  children,
}: AnchoredMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<MenuPlacement | null>(null);
  // Noted before placing: the keyboard opened it only if the anchor shows keyboard focus now.
  const [fromKeyboard] = useState(() => ancre instanceof HTMLElement && hasKeyboardFocus(ancre));
  const [focusBefore] = useState(() => document.activeElement);

  useLayoutEffect(() => {
    const place = () => {
      const menu = menuRef.current;
      if (!menu) return;
      const viewport = { width: window.innerWidth, height: window.innerHeight };
      setPlacement(placeMenu(anchorRect(ancre), viewport, largeur, menu.scrollHeight, vers));
    };
    place();
    window.addEventListener('resize', place);
    return () => window.removeEventListener('resize', place);
  }, [ancre, largeur, vers]);

  const placed = placement !== null;
  useEffect(() => {
    const menu = menuRef.current;
    if (!placed || !menu) return;
    const target = avecChamp
      ? menu.querySelector<HTMLElement>('input')
      : fromKeyboard
        ? menu.querySelector<HTMLElement>('.site-menu-item:not(:disabled)')
        : null;
    target?.focus({ preventScroll: true });
  }, [placed, avecChamp, fromKeyboard]);

  useEffect(() => {
    const menu = menuRef.current;
    if (!menu) return;
    // A native listener on the menu itself, so no screen shortcut on the body or window sees typing here.
    const onKey = (event: KeyboardEvent) => {
      event.stopPropagation();
      if (moveFocus(menu, event.key)) event.preventDefault();
    };
    menu.addEventListener('keydown', onKey);
    return () => menu.removeEventListener('keydown', onKey);
  }, []);

  useEffect(() => {
    const giveBack = () => {
      const back = ancre instanceof HTMLElement ? ancre : focusBefore;
      if (back instanceof HTMLElement && back.isConnected) back.focus({ preventScroll: true });
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      onClose();
      giveBack();
    };
    const onPress = (event: PointerEvent | MouseEvent) => {
      const target = event.target as Node | null;
      if (!target || menuRef.current?.contains(target)) return;
      if (ancre instanceof HTMLElement && ancre.contains(target)) return;
      onClose();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('mousedown', onPress, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('mousedown', onPress, true);
    };
  }, [ancre, onClose, focusBefore]);

  const style: CSSProperties = placement
    ? { left: placement.left, width: placement.width, top: placement.top, bottom: placement.bottom, maxHeight: placement.maxHeight }
    : { left: 0, top: 0, width: largeur, visibility: 'hidden' };

  return createPortal(
    <div
      ref={menuRef}
      className="site-menu"
      role={avecChamp ? 'dialog' : 'menu'}
      aria-label={titre}
      style={style}
    >
      {children}
    </div>,
    document.body,
  );
}
