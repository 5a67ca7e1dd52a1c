import { useState } from 'react';
import { AnchoredMenu, MenuItem, MenuTitle, normalizeText } from '../../shell';
import type { PoiChips } from '../list/usePoiList';
import type { PoiVehicle } from '../list/poiListRow';
import { POI_STATUS_ORDER, poiStatusLabels, type PoiType } from '../types/poiType';
import { hasChip, toggledChip, type ChipKind } from './chipLabels';

export interface PoiFilterPopoverProps {
  ancre: HTMLElement;
  onClose: () => void;
  chips: PoiChips;
  onChips: (chips: PoiChips) => void;
  /** Sorted. */
  types: readonly PoiType[];
  vehicles: readonly PoiVehicle[];
  tags: readonly string[];
}

const TAG_SEARCH_ABOVE = 10;

/** The chips to filter by, each entry toggling its own. */
export function PoiFilterPopover({ ancre, onClose, chips, onChips, types, vehicles, tags }: PoiFilterPopoverProps) {
  const [find, setFind] = useState('');
  const entry = (kind: ChipKind, value: string, label: string, colour?: string) => (
    <MenuItem key={`${kind}:${value}`} coche={hasChip(chips, kind, value)} onClick={() => onChips(toggledChip(chips, kind, value))}>
      {colour !== undefined && <span className="poi-barre-point" style={{ background: colour }} aria-hidden="true" />}
      {label}
    </MenuItem>
  );
  const unarchived = types.filter((t) => !t.archived);
  const needle = normalizeText(find);
  const shownTags = tags.length > TAG_SEARCH_ABOVE && needle !== '' ? tags.filter((t) => normalizeText(t).includes(needle)) : tags;
  return (
    <AnchoredMenu ancre={ancre} onClose={onClose} titre="Filter the points" largeur={320} avecChamp={tags.length > TAG_SEARCH_ABOVE}>
      {types.length > 0 && (
        <>
          <MenuTitle>Type</MenuTitle>
          {unarchived.map((t) => entry('typeIds', t.id, t.label, t.color))}
          {entry('typeIds', '', 'No type')}
        </>
      )}
      <MenuTitle>Status</MenuTitle>
      {[...POI_STATUS_ORDER, 'none' as const].map((s) => entry('statuses', s, poiStatusLabels[s]))}
      {vehicles.length > 0 && (
        <>
          <MenuTitle>Vehicle</MenuTitle>
          {vehicles.map((v) => entry('vehicleIds', v.id, v.name))}
          {entry('vehicleIds', '', 'Unknown vehicle')}
        </>
      )}
      {tags.length > 0 && (
        <>
          <MenuTitle>Tag</MenuTitle>
          {tags.length > TAG_SEARCH_ABOVE && (
            <input
              type="search"
              className="site-menu-champ"
              placeholder="Find a tag…"
              aria-label="Find a tag…"
              value={find}
              onChange={(event) => setFind(event.target.value)}
            />
          )}
          {shownTags.map((t) => entry('tags', t, t))}
        </>
      )}
    </AnchoredMenu>
  );
}
