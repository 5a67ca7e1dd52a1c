import { useState } from 'react';
import { AnchoredMenu, compareNatural, MenuItem, MenuSeparator, normalizeText } from '../../shell';
import type { Poi } from '../store/poiRecord';

export interface PoiTagPopoverProps {
  ancre: HTMLElement;
  onClose: () => void;
  chosen: readonly Pick<Poi, 'tags'>[];
  /** Every tag of the project. */
  allTags: readonly string[];
  onAdd: (tag: string) => void;
  onRemove: (tag: string) => void;
}

const SUGGESTIONS = 6;
const collapsed = (text: string) => text.replace(/\s+/g, ' ').trim();

/** The chosen points' tags with their counts, and a field adding one to all of them. */
export function PoiTagPopover({ ancre, onClose, chosen, allTags, onAdd, onRemove }: PoiTagPopoverProps) {
  const [text, setText] = useState('');
  const counts = new Map<string, { tag: string; n: number }>();
  for (const poi of chosen) {
    for (const tag of new Set(poi.tags.map((t) => normalizeText(t)))) {
      const written = poi.tags.find((t) => normalizeText(t) === tag)!;
      const seen = counts.get(tag);
      counts.set(tag, { tag: seen?.tag ?? written, n: (seen?.n ?? 0) + 1 });
    }
  }
  const present = [...counts.values()].sort((a, b) => b.n - a.n || compareNatural(a.tag, b.tag));
  const needle = normalizeText(text);
  const suggestions = allTags
    .filter((t) => normalizeText(t).includes(needle) && (counts.get(normalizeText(t))?.n ?? 0) < chosen.length)
    .slice(0, SUGGESTIONS);
  const add = (tag: string) => {
    const clean = collapsed(tag);
    if (clean === '') return;
    const known = allTags.find((t) => normalizeText(t) === normalizeText(clean));
    setText('');
    onAdd(known ?? clean);
  };
  return (
    <AnchoredMenu ancre={ancre} onClose={onClose} titre="Tags of the selected points" largeur={248} vers="haut" avecChamp>
      <input
        type="text"
        className="site-menu-champ poi-lot-champ"
        placeholder="Add a tag…"
        aria-label="Add a tag to the selected points"
        maxLength={60}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDownCapture={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            add(text);
          }
        }}
      />
      {suggestions.map((t) => (
        <MenuItem key={`add:${t}`} onClick={() => add(t)}>
          {t}
        </MenuItem>
      ))}
      {present.length > 0 && <MenuSeparator />}
      {present.map(({ tag, n }) => (
        <MenuItem key={`on:${tag}`} titre={`Remove “${tag}” from the selected points`} valeur={String(n)} onClick={() => onRemove(tag)}>
          {tag}
        </MenuItem>
      ))}
    </AnchoredMenu>
  );
}
