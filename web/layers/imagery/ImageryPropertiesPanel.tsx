import { CollapsibleSection, FactList, Icon, SliderRow } from '../../shell';
import { imageryKindLabels } from './imageryKind';
import type { ImageryLayer } from './types';
import './imageryPropertiesPanel.css';

export interface ImageryPropertiesPanelProps {
  layer: ImageryLayer;
  /** The terrain it is draped on; null once that terrain is gone. */
  support: { nom: string; onChoisir: () => void } | null;
  onOpacityChange: (id: string, value: number) => void;
  onDelete: (id: string) => void;
}

const percent = (v: number) => `${Math.round(v * 100)} %`;

export function ImageryPropertiesPanel({ layer, support, onOpacityChange, onDelete }: ImageryPropertiesPanelProps) {
  const drapedOn = support ? (
    <button type="button" className="imagerie-lien" title={`Open ${support.nom}`} onClick={support.onChoisir}>
      {support.nom}
    </button>
  ) : (
    <span className="imagerie-sans-support">—</span>
  );
  return (
    <div className="properties-panel imagerie-proprietes">
      <SliderRow nom="Opacity" valeur={layer.opacity} min={0} max={1} pas={0.05} format={percent} onChange={(v) => onOpacityChange(layer.id, v)} />
      <CollapsibleSection titre="Data">
        <FactList
          faits={[
            ['Draped on', drapedOn],
            ['Kind', imageryKindLabels[layer.kind] ?? layer.kind],
          ]}
        />
      </CollapsibleSection>
      <div className="imagerie-pied">
        <button type="button" className="imagerie-supprimer" onClick={() => onDelete(layer.id)}>
          <Icon nom="corbeille" taille={13} />
          Delete imagery
        </button>
      </div>
    </div>
  );
}
