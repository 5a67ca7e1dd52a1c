import type { ReactNode } from 'react';
import { Inspector } from '../../shell';
import { TerrainStylePanel, type TerrainStyle } from '../../terrain';
import type { Panel } from '../selection/selectionTypes';
import type { TerrainLayer } from '../terrainLayer';
import { shownPanel } from './inspectorPanels';

export interface ViewerInspectorProps {
  panel: Panel | null;
  terrain: TerrainLayer | null;
  onStyleChange: (layerId: string, changed: Partial<TerrainStyle>) => void;
  onSupprimerTerrain: (terrainId: string) => void;
  onRenommerTerrain: (terrainId: string, name: string) => void;
  /** The selected imagery layer's panel, shown under the properties in place of the terrain's. */
  imagerie?: { titre: string; onRenommer: (name: string) => void; panneau: ReactNode } | null;
  /** The selected shapefile's panel, likewise. */
  vecteur?: { titre: string; onRenommer: (name: string) => void; panneau: ReactNode } | null;
  retour?: { libelle: string; onRetour: () => void };
  onFermer: () => void;
  /** The workshop panels, in their order, each mounted while closed. */
  children?: ReactNode;
}

/** The right-hand inspector: the active terrain's properties, or the open workshop panel. */
export function ViewerInspector(props: ViewerInspectorProps) {
  const { panel, terrain, onStyleChange, onSupprimerTerrain, onRenommerTerrain, retour, onFermer, children } = props;
  const atelier = shownPanel(panel);
  const properties = atelier === 'proprietes';
  // A layer's own panel takes the properties' place.
  const imagerie = props.imagerie ?? props.vecteur ?? null;
  return (
    <Inspector
      atelier={atelier}
      titreProprietes={properties ? (imagerie ? imagerie.titre : terrain?.name) : undefined}
      onRenommerProprietes={
        properties ? (imagerie ? imagerie.onRenommer : terrain ? (name) => onRenommerTerrain(terrain.id, name) : undefined) : undefined
      }
      proprietes={
        properties && imagerie ? (
          imagerie.panneau
        ) : properties ? (
          <TerrainStylePanel layer={terrain} onStyleChange={onStyleChange} onSupprimer={terrain ? () => onSupprimerTerrain(terrain.id) : undefined} />
        ) : null
      }
      retour={retour}
      onFermer={onFermer}
    >
      {children}
    </Inspector>
  );
}
