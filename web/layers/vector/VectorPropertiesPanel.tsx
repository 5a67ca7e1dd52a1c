import { useId } from 'react';
import { CollapsibleSection, FactList, formatImportDate, Icon, SliderRow } from '../../shell';
import type { VectorLayer } from './types';
import { crsLabel, vectorGeometryLabels } from './vectorLabels';
import '../imagery/imageryPropertiesPanel.css';
import './vectorPropertiesPanel.css';

export interface VectorPropertiesPanelProps {
  layer: VectorLayer;
  /** The terrain it is draped on; null once that terrain is gone. */
  support: { nom: string; onChoisir: () => void } | null;
  onOpacityChange: (id: string, value: number) => void;
  onColorChange: (id: string, colour: string) => void;
  onDelete: (id: string) => void;
}

const percent = (v: number) => `${Math.round(v * 100)} %`;
const span = (a: number, b: number) => `${a.toFixed(5)} – ${b.toFixed(5)}`;

export function VectorPropertiesPanel({ layer, support, onOpacityChange, onColorChange, onDelete }: VectorPropertiesPanelProps) {
  const colourId = useId();
  const drapedOn = support ? (
    <button type="button" className="imagerie-lien" title={`Open ${support.nom}`} onClick={support.onChoisir}>
      {support.nom}
    </button>
  ) : (
    <span className="imagerie-sans-support">—</span>
  );
  const { west, south, east, north } = layer.bounds;
  return (
    <div className="properties-panel vecteur-proprietes">
      <div className="vecteur-couleur-ligne">
        <label htmlFor={colourId}>Colour</label>
        <input id={colourId} type="color" value={layer.color} onChange={(event) => onColorChange(layer.id, event.target.value)} />
      </div>
      <SliderRow nom="Opacity" valeur={layer.opacity} min={0} max={1} pas={0.05} format={percent} onChange={(v) => onOpacityChange(layer.id, v)} />
      <CollapsibleSection titre="Data">
        <FactList
          faits={[
            ['Draped on', drapedOn],
            ['File', layer.originalFilename],
            ['Type', vectorGeometryLabels[layer.geometryType] ?? layer.geometryType],
            ['CRS', crsLabel(layer.sourceCrs)],
            ['Longitude', span(west, east)],
            ['Latitude', span(south, north)],
            ['Imported', formatImportDate(layer.createdAt)],
          ]}
        />
      </CollapsibleSection>
      <div className="imagerie-pied">
        <button type="button" className="imagerie-supprimer" onClick={() => onDelete(layer.id)}>
          <Icon nom="corbeille" taille={13} />
          Delete shapefile
        </button>
      </div>
    </div>
  );
}
