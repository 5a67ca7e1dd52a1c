import { useEffect, useRef, useState } from 'react';
import { AnchoredMenu, MenuItem, normalizeText } from '../../shell';
import { nextFolderName, orderSiteFolders, type SiteFolder } from '../../site/folders/index';
import type { Poi } from '../store/poiRecord';

export interface PoiMovePopoverProps {
  ancre: HTMLElement;
  onClose: () => void;
  chosen: readonly Pick<Poi, 'folderId'>[];
  folders: readonly SiteFolder[];
  onMove: (folderId: string | null) => void;
  /** Makes a top-level folder and moves the chosen points into it. */
  onCreate?: (name: string) => void;
}

const SEARCH_ABOVE = 8;

/** Where the chosen points go: a folder, Not filed, or a new folder. */
export function PoiMovePopover({ ancre, onClose, chosen, folders, onMove, onCreate }: PoiMovePopoverProps) {
  const [find, setFind] = useState('');
  const [naming, setNaming] = useState<string | null>(null);
  const nameRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (naming === null) return;
    nameRef.current?.focus();
    nameRef.current?.select();
  }, [naming === null]);
  const ordered = orderSiteFolders(folders);
  const needle = normalizeText(find);
  const searching = folders.length > SEARCH_ABOVE && needle !== '';
  const shown = searching ? ordered.filter((f) => normalizeText(f.name).includes(needle)) : ordered;
  const all = (folderId: string | null) => chosen.length > 0 && chosen.every((p) => p.folderId === folderId);
  const pick = (folderId: string | null) => {
    onClose();
    onMove(folderId);
  };
  const create = () => {
    const name = naming?.trim() || nextFolderName(folders, null);
    onClose();
    onCreate?.(name);
  };
  return (
    <AnchoredMenu ancre={ancre} onClose={onClose} titre="Move to a folder" largeur={248} vers="haut" avecChamp={folders.length > SEARCH_ABOVE || naming !== null}>
      {folders.length > SEARCH_ABOVE && (
        <input
          type="search"
          className="site-menu-champ poi-lot-champ"
          placeholder="Find a folder…"
          aria-label="Find a folder…"
          value={find}
          onChange={(event) => setFind(event.target.value)}
        />
      )}
      {shown.map((f) => (
        <MenuItem key={f.id} coche={all(f.id)} retrait={!searching && f.parentId !== null} onClick={() => pick(f.id)}>
          {f.name}
        </MenuItem>
      ))}
      <MenuItem coche={all(null)} onClick={() => pick(null)}>
        Not filed
      </MenuItem>
      {onCreate &&
        (naming === null ? (
          <MenuItem onClick={() => setNaming(nextFolderName(folders, null))}>New folder…</MenuItem>
        ) : (
          <input
            ref={nameRef}
            type="text"
            className="site-menu-champ poi-lot-champ"
            aria-label="New folder name"
            maxLength={120}
            value={naming}
            onChange={(event) => setNaming(event.target.value)}
            onKeyDownCapture={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                create();
              }
            }}
          />
        ))}
    </AnchoredMenu>
  );
}
