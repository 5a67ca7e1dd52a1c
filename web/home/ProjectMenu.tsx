import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { MenuItem, MenuSeparator } from '../shell';
import { CARD_MENU_WIDTH, placeCardMenu } from './menuPlacement';

export type ProjectMenuChoice = 'open' | 'rename' | 'duplicate' | 'delete';

export interface ProjectMenuProps {
  anchor: HTMLElement;
  projectName: string;
  /** Opened from the keyboard: the first item takes the focus. */
  fromKeyboard: boolean;
  onChoose: (choice: ProjectMenuChoice) => void;
  onClose: () => void;
}

const ITEMS = '.site-menu-item:not(:disabled)';

export function ProjectMenu({ anchor, projectName, fromKeyboard, onChoose, onClose }: ProjectMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useLayoutEffect(() => {
    const menu = menuRef.current;
    if (!menu) return;
    const width = Math.max(CARD_MENU_WIDTH, menu.offsetWidth);
    setPlace(placeCardMenu(anchor.getBoundingClientRect(), { width: window.innerWidth, height: window.innerHeight }, { width, height: menu.offsetHeight }));
  }, [anchor]);

  const placed = place !== null;
  useEffect(() => {
    const menu = menuRef.current;
    if (!placed || !menu) return;
    const first = fromKeyboard ? menu.querySelector<HTMLElement>(ITEMS) : null;
    (first ?? menu).focus({ preventScroll: true });
  }, [placed, fromKeyboard]);

  useEffect(() => {
    const close = () => onCloseRef.current();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      const active = document.activeElement;
      const focusInside = active !== null && (menuRef.current?.contains(active) || active === anchor);
      close();
      if (focusInside && anchor.isConnected) anchor.focus({ preventScroll: true });
    };
    const onPress = (event: Event) => {
      const target = event.target as Node | null;
      if (target && (menuRef.current?.contains(target) || anchor.contains(target))) return;
      close();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('pointerdown', onPress, true);
    window.addEventListener('scroll', close, true);
    window.addEventListener('resize', close);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('pointerdown', onPress, true);
      window.removeEventListener('scroll', close, true);
      window.removeEventListener('resize', close);
    };
  }, [anchor]);

  const onKeyDown = (event: React.KeyboardEvent) => {
    const menu = menuRef.current;
    if (!menu) return;
    const items = [...menu.querySelectorAll<HTMLElement>(ITEMS)];
    if (items.length === 0) return;
    const at = items.indexOf(document.activeElement as HTMLElement);
    let next: number;
    if (event.key === 'ArrowDown') next = at < 0 ? 0 : (at + 1) % items.length;
    else if (event.key === 'ArrowUp') next = at < 0 ? items.length - 1 : (at - 1 + items.length) % items.length;
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = items.length - 1;
    else return;
    event.preventDefault();
    items[next].focus({ preventScroll: true });
  };

  const choose = (choice: ProjectMenuChoice) => () => {
    onClose();
    onChoose(choice);
  };

  const style: CSSProperties = place
    ? { left: place.left, top: place.top, minWidth: CARD_MENU_WIDTH }
    : { left: 0, top: 0, minWidth: CARD_MENU_WIDTH, visibility: 'hidden' };
  return createPortal(
    <div ref={menuRef} className="site-menu home-menu" role="menu" aria-label={`Actions for ${projectName}`} tabIndex={-1} style={style} onKeyDown={onKeyDown}>
      <MenuItem onClick={choose('open')}>Open</MenuItem>
      <MenuItem onClick={choose('rename')}>Rename…</MenuItem>
      <MenuItem onClick={choose('duplicate')}>Duplicate…</MenuItem>
      <MenuSeparator />
      <MenuItem danger onClick={choose('delete')}>
        Delete…
      </MenuItem>
    </div>,
    document.body,
  );
}
