import { useEffect, useRef, useState } from 'react';
import { AnchoredMenu, MenuItem, MenuTitle, type MenuAnchor } from '../../shell';
import type { SiteFolder } from '../folders/types';
import { chooserRows, chooserTitle, firstEnabled, type ChooserPayload, type ChooserTarget } from './chooserRows';

export const CHOOSER_WIDTH = 268;

export interface SiteMoveChooserProps {
  payload: ChooserPayload;
  folders: readonly SiteFolder[];
  filing: ReadonlyMap<string, string>;
  anchor: MenuAnchor;
  onChoose: (target: ChooserTarget) => void;
  onClose: () => void;
}

/** "Move to a folder": every place the payload can go, found by typing part of a name. */
export function SiteMoveChooser({ payload, folders, filing, anchor, onChoose, onClose }: SiteMoveChooserProps) {
  const [search, setSearch] = useState('');
  const rows = chooserRows(payload, folders, filing, search);
  const choose = (target: ChooserTarget) => {
    onClose();
    onChoose(target);
  };
  // The menu stops every key on its way out, so a React handler on the field would never see Enter.
  const field = useRef<HTMLInputElement>(null);
  const onEnter = useRef<() => void>(() => {});
  onEnter.current = () => {
    if (search.trim() === '') return;
    const first = firstEnabled(rows);
    if (first) choose(first.target);
  };
  useEffect(() => {
    const input = field.current;
    if (!input) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      onEnter.current();
    };
    input.addEventListener('keydown', onKey);
    return () => input.removeEventListener('keydown', onKey);
  }, []);
  return (
    <AnchoredMenu ancre={anchor} onClose={onClose} titre="Move to a folder" largeur={CHOOSER_WIDTH} avecChamp>
      <MenuTitle>{chooserTitle(payload, folders)}</MenuTitle>
      <input
        className="site-menu-champ"
        type="search"
        placeholder="Find a folder"
        aria-label="Find a folder"
        value={search}
        ref={field}
        onChange={(event) => setSearch(event.target.value)}
      />
      {rows.map((row) => (
        <MenuItem key={row.label} retrait={row.indent} coche={row.current ? true : undefined} disabled={row.reason !== undefined} titre={row.reason} onClick={() => choose(row.target)}>
          {row.label}
        </MenuItem>
      ))}
    </AnchoredMenu>
  );
}
