import { Icon } from '../../shell';
import type { ViewerSelection } from '../selection/selectionTypes';
import type { TerrainLayer } from '../terrainLayer';

interface TerrainRowsProps {
  terrains: readonly TerrainLayer[];
  selection: ViewerSelection | null;
  onChoisir: (selection: ViewerSelection) => void;
  onAller: (selection: ViewerSelection) => void;
}

/** The site's terrains, one row each: a click chooses, a double click brings it into view. */
export function TerrainRows({ terrains, selection, onChoisir, onAller }: TerrainRowsProps) {
  if (terrains.length === 0) return null;
  return (
    <ul className="site-terrains" aria-label="Terrains">
      {terrains.map((terrain) => {
        const item: ViewerSelection = { type: 'terrain', id: terrain.id };
        const chosen = selection?.type === 'terrain' && selection.id === terrain.id;
        return (
          <li key={terrain.id}>
            <button
              type="button"
              className="site-terrain"
              aria-pressed={chosen}
              data-visible={terrain.visible ? 'oui' : 'non'}
              title={terrain.name}
              onClick={() => onChoisir(item)}
              onDoubleClick={() => onAller(item)}
            >
              <Icon nom="relief" taille={16} />
              <span className="site-terrain-nom">{terrain.name}</span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
