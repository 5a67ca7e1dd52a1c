import { useEffect, useRef } from 'react';
import { AnchoredMenu, MenuItem, MenuSeparator, MenuTitle, SubMenu, type MenuAnchor } from '../../shell';
import type { MenuEntries } from './menuEntries';

function MenuRows({ entries, onClose }: { entries: MenuEntries; onClose: () => void }) {
  return (
    <>
      {entries.map((entry, i) =>
        'separator' in entry ? (
          <MenuSeparator key={`sep${i}`} />
        ) : entry.children ? (
          <SubMenu key={entry.label} libelle={entry.label}>
            <MenuRows entries={entry.children} onClose={onClose} />
          </SubMenu>
        ) : (
          <MenuItem
            key={entry.label}
            touche={entry.shortcut}
            danger={entry.danger}
            coche={entry.checked}
            disabled={entry.reason !== undefined}
            titre={entry.reason}
            onClick={() => {
              onClose();
              entry.run();
            }}
          >
            {entry.label}
          </MenuItem>
        ),
      )}
    </>
  );
}

export const ITEM_MENU_WIDTH = 268;
export const FOLDER_MENU_WIDTH = 260;

export interface SiteRowMenuProps {
  title: string;
  entries: MenuEntries;
  width: number;
  anchor: MenuAnchor;
  /** Opened from the keyboard: the first entry takes the focus. */
  fromKeys: boolean;
  onClose: () => void;
}

/** A row's context menu: `SiteItemMenu` or `SiteFolderMenu` by its entries. */
export function SiteRowMenu({ title, entries, width, anchor, fromKeys, onClose }: SiteRowMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!fromKeys) return;
    // The menu is placed a frame after it mounts.
    const frame = requestAnimationFrame(() => box.current?.closest('.site-menu')?.querySelector<HTMLElement>('.site-menu-item:not(:disabled)')?.focus());
    return () => cancelAnimationFrame(frame);
  }, [fromKeys]);
  return (
    <AnchoredMenu ancre={anchor} onClose={onClose} titre={title} largeur={width}>
      <div ref={box} style={{ display: 'contents' }}>
        <MenuTitle>{title}</MenuTitle>
        <MenuRows entries={entries} onClose={onClose} />
      </div>
    </AnchoredMenu>
  );
}
