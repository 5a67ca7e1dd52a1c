import { useEffect, useRef } from 'react';
import { AnchoredMenu, MenuItem, MenuTitle } from '../../shell';
import { noFixText } from '../fixAge';
import type { WatchChoice, WatchEntry, WatchPlace, WatchTarget } from './watchFigures';

export type MarkWhere = 'fond' | 'engin';

/** "Mark a point": O on the seabed below, I at the vehicle, by click or by key. */
export function MarkMenu({ ancre, onClose, onMark }: { ancre: HTMLElement; onClose: () => void; onMark: (where: MarkWhere) => void }) {
  const keys = useRef<HTMLDivElement>(null);
  const live = useRef({ onClose, onMark });
  live.current = { onClose, onMark };
  useEffect(() => {
    const element = keys.current;
    if (!element) return;
    // On the menu's own content: the menu keeps its keys from the screen's shortcuts.
    const onKey = (event: KeyboardEvent) => {
      const key = event.key.toLowerCase();
      if (key !== 'o' && key !== 'i') return;
      event.preventDefault();
      live.current.onClose();
      live.current.onMark(key === 'o' ? 'fond' : 'engin');
    };
    element.addEventListener('keydown', onKey);
    return () => element.removeEventListener('keydown', onKey);
  }, []);
  const mark = (where: MarkWhere) => {
    onClose();
    onMark(where);
  };
  return (
    <AnchoredMenu ancre={ancre} onClose={onClose} titre="Mark a point" vers="haut" largeur={220}>
      <div ref={keys}>
        <MenuTitle>Mark a point</MenuTitle>
        <MenuItem touche="O" onClick={() => mark('fond')}>
          On the seabed below
        </MenuItem>
        <MenuItem touche="I" onClick={() => mark('engin')}>
          At the vehicle
        </MenuItem>
      </div>
    </AnchoredMenu>
  );
}

export interface VehicleMenuProps {
  ancre: HTMLElement;
  onClose: () => void;
  entries: readonly WatchEntry[];
  ages: ReadonlyMap<string, number>;
  watchedId: string;
  onSuivre: (id: string) => void;
}

export function VehicleMenu({ ancre, onClose, entries, ages, watchedId, onSuivre }: VehicleMenuProps) {
  return (
    <AnchoredMenu ancre={ancre} onClose={onClose} titre="Which vehicle to watch" vers="haut" largeur={260}>
      <MenuTitle>Which vehicle to watch</MenuTitle>
      {entries.map(({ config }) => {
        const age = ages.get(config.id);
        return (
          <MenuItem
            key={config.id}
            coche={config.id === watchedId}
            valeur={age !== undefined ? noFixText(age) : undefined}
            onClick={() => {
              onClose();
              onSuivre(config.id);
            }}
          >
            <span className="veille-pastille" style={{ background: config.color }} aria-hidden="true" />
            {config.name}
          </MenuItem>
        );
      })}
    </AnchoredMenu>
  );
}

export interface DestinationMenuProps {
  ancre: HTMLElement;
  onClose: () => void;
  cible: WatchTarget | null;
  pois: readonly WatchPlace[];
  modelInstances: readonly WatchPlace[];
  entries: readonly WatchEntry[];
  onCible: (cible: WatchChoice | null) => void;
}

export function DestinationMenu({ ancre, onClose, cible, pois, modelInstances, entries, onCible }: DestinationMenuProps) {
  const choose = (choice: WatchChoice | null) => {
    onClose();
    onCible(choice);
  };
  const chosen = (type: WatchChoice['type'], id: string) => cible?.type === type && 'id' in cible && cible.id === id;
  const group = (title: string, type: WatchChoice['type'], items: readonly { id: string; name: string }[]) =>
    items.length > 0 && (
      <>
        <MenuTitle>{title}</MenuTitle>
        {items.map((item) => (
          <MenuItem key={`${type}:${item.id}`} coche={chosen(type, item.id)} onClick={() => choose({ type, id: item.id })}>
            {item.name}
          </MenuItem>
        ))}
      </>
    );
  return (
    <AnchoredMenu ancre={ancre} onClose={onClose} titre="Destination" vers="haut" largeur={260}>
      <MenuTitle>Destination</MenuTitle>
      <MenuItem coche={cible === null || cible.type === 'regard' || !('id' in cible) || cible.id === undefined} onClick={() => choose(null)}>
        None
      </MenuItem>
      {group('Points of interest', 'poi', pois)}
      {group('3D models', 'modele', modelInstances)}
      {group(
        'Vehicles',
        'vehicule',
        entries.map(({ config }) => ({ id: config.id, name: config.name })),
      )}
    </AnchoredMenu>
  );
}
