import { handleRadioGroupKeyDown, radioTabStop } from '../../shell';
import { paletteShortLabel, paletteSwatchGradient, TERRAIN_PALETTES, type PaletteId } from './palettes';

export function PaletteChoice({ valeur, onChoisir }: { valeur: string; onChoisir: (id: PaletteId) => void }) {
  const tabStop = radioTabStop(TERRAIN_PALETTES.map((p) => p.id === valeur));
  return (
    <div className="reglage-rangee terrain-palettes-rangee">
      <span className="reglage-rangee-libelle">Palette</span>
      <div className="terrain-palettes" role="radiogroup" aria-label="Palette" data-guide="terrain-palette" onKeyDown={handleRadioGroupKeyDown}>
        {TERRAIN_PALETTES.map((p, i) => (
          <button
            key={p.id}
            type="button"
            role="radio"
            className="terrain-palette"
            aria-checked={p.id === valeur}
            tabIndex={i === tabStop ? 0 : -1}
            title={p.label}
            onClick={() => onChoisir(p.id)}
          >
            <span className="terrain-palette-nuancier" style={{ background: paletteSwatchGradient(p.id) }} aria-hidden="true" />
            <span className="terrain-palette-nom">{paletteShortLabel(p.id)}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
