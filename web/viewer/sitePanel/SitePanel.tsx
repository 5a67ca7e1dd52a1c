import { SidePanel } from '../../shell';
import type { ViewerSelection } from '../selection/selectionTypes';
import type { TerrainLayer } from '../terrainLayer';
import { TerrainRows } from './TerrainRows';

export interface SitePanelProps {
  replie: boolean;
  onReplier: (replie: boolean) => void;
  compte: number;
  terrains: readonly TerrainLayer[];
  selection: ViewerSelection | null;
  onChoisir: (selection: ViewerSelection) => void;
  onAller: (selection: ViewerSelection) => void;
}

/** The "Site" panel on the left; the site list renders its header into the empty slot. */
export function SitePanel({ replie, onReplier, compte, terrains, selection, onChoisir, onAller }: SitePanelProps) {
  return (
    <SidePanel
      title="Site"
      side="left"
      guide="layers"
      replie={replie}
      onReplier={onReplier}
      compte={compte}
      entete={<div className="site-entete-liste" />}
    >
      <TerrainRows terrains={terrains} selection={selection} onChoisir={onChoisir} onAller={onAller} />
    </SidePanel>
  );
}
