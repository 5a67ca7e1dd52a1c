import { useMemo } from 'react';
import { ChoiceRow, CollapsibleSection, EmptyState, Icon, NumberField, RangePairRow, SliderRow, ToggleRow } from '../../shell';
import type { WaterStyle } from './waterStyle';
import type { ImportMetadata, TerrainMesh } from '../terrainTypes';
import { autoColorRange } from './colourRange';
import { colourRangeControl, exaggerationChoices } from './colourRangeControl';
import { ColourField } from './ColourField';
import { DatasetFacts, MISSING_WARN_SHARE, missingShare } from './DatasetFacts';
import { cellSizeText, elevationRangeText } from './lookTexts';
import { PaletteChoice } from './PaletteChoice';
import { MIN_CONTOUR_INTERVAL, type GridStyle, type TerrainColorMode, type TerrainStyle } from './terrainStyle';
import './terrainStylePanel.css';

export interface TerrainStyleLayer {
  id: string;
  mesh: Pick<TerrainMesh, 'elevationRange' | 'heightGrid' | 'resolutionMeters' | 'gridWidth' | 'gridHeight'>;
  metadata?: ImportMetadata | null;
  format?: string | null;
  importedAt?: string | null;
  style: TerrainStyle;
}

export interface TerrainStylePanelProps {
  layer: TerrainStyleLayer | null;
  onStyleChange: (layerId: string, changed: Partial<TerrainStyle>) => void;
  onSupprimer?: () => void;
}

const COLOR_MODES: readonly TerrainColorMode[] = ['elevation', 'slope', 'hillshade', 'solid'];
const MODE_LABELS: Record<TerrainColorMode, string> = { elevation: 'Elevation', slope: 'Slope', hillshade: 'Hillshade', solid: 'Solid' };
const percent = (v: number) => `${Math.round(v * 100)} %`;

export function TerrainStylePanel({ layer, onStyleChange, onSupprimer }: TerrainStylePanelProps) {
  const range = layer?.mesh.elevationRange;
  const grid = layer?.mesh.heightGrid;
  // One pass over the heights, again only when the terrain changes.
  const automatic = useMemo(() => (grid && range ? autoColorRange(grid, range.min, range.max) : null), [grid, range]);
  if (!layer || !range || !automatic) {
    return <EmptyState icone="fichier" titre="No terrain selected" aide="Pick a terrain in the site list on the left to adjust how it looks." />;
  }
  const { style } = layer;
  const change = (fields: Partial<TerrainStyle>) => onStyleChange(layer.id, fields);
  const water = (fields: Partial<WaterStyle>) => change({ water: { ...style.water, ...fields } });
  const gridChange = (fields: Partial<GridStyle>) => change({ grid: { ...style.grid, ...fields } });
  const underwater = range.max <= 0;
  const slider = colourRangeControl(style, range);
  const share = layer.metadata ? missingShare(layer.metadata) : 0;
  const differs = style.rangeMin !== automatic.min || style.rangeMax !== automatic.max;

  return (
    <div className="properties-panel terrain-style">
      <p className="terrain-style-sous-titre">
        {`Terrain · ${cellSizeText(layer.mesh.resolutionMeters)} · ${elevationRangeText(range.min, range.max)}`}
        {share >= MISSING_WARN_SHARE ? (
          <span role="alert" className="terrain-style-alerte">{` · ${Math.round(share * 100)} % of cells empty`}</span>
        ) : null}
      </p>
      <CollapsibleSection titre="Rendering" ouverteAuDepart>
        <ChoiceRow
          libelle="Vertical exaggeration"
          valeurs={exaggerationChoices(style.verticalExaggeration)}
          valeur={style.verticalExaggeration}
          nom={(v) => `${v}×`}
          mono
          enroule
          guide="terrain-exaggeration"
          titre="Only the display stretches. Every depth stays real."
          onChoisir={(v) => change({ verticalExaggeration: v })}
        />
        <ChoiceRow
          libelle="Colour by"
          valeurs={COLOR_MODES}
          valeur={style.colorMode}
          nom={(m) => (m === 'elevation' && underwater ? 'Depth' : MODE_LABELS[m])}
          enroule
          onChoisir={(m) => change({ colorMode: m })}
        />
        {style.colorMode === 'elevation' ? (
          <>
            <PaletteChoice valeur={style.elevationPalette} onChoisir={(id) => change({ elevationPalette: id })} />
            <ToggleRow libelle="Invert" actif={style.invertRamp} onChange={(on) => change({ invertRamp: on })} />
            <RangePairRow
              libelle="Colour range"
              min={slider.min}
              max={slider.max}
              pas={slider.step}
              bas={slider.bas}
              haut={slider.haut}
              valeur={elevationRangeText(style.rangeMin, style.rangeMax)}
              onBas={(v) => change(slider.onBas(v))}
              onHaut={(v) => change(slider.onHaut(v))}
            />
            {differs ? (
              <button type="button" className="terrain-style-lien" onClick={() => change({ rangeMin: automatic.min, rangeMax: automatic.max })}>
                Reset to automatic range
              </button>
            ) : null}
          </>
        ) : null}
        {style.colorMode === 'solid' ? <ColourField libelle="Colour" valeur={style.solidColor} onChange={(c) => change({ solidColor: c })} /> : null}
        <SliderRow nom="Opacity" valeur={style.opacity} min={0.1} max={1} pas={0.05} format={percent} onChange={(v) => change({ opacity: v })} />
        <ToggleRow libelle="Contours" actif={style.contours} onChange={(on) => change({ contours: on })}>
          {style.contours ? (
            <span className="terrain-style-intervalle">
              every
              <NumberField
                valeur={style.contourInterval}
                min={MIN_CONTOUR_INTERVAL}
                pas={0.5}
                unite="m"
                libelle="Contour interval in metres"
                onChange={(v) => change({ contourInterval: Math.max(v, MIN_CONTOUR_INTERVAL) })}
              />
            </span>
          ) : null}
        </ToggleRow>
        <ToggleRow libelle="Wireframe" actif={style.wireframe} onChange={(on) => change({ wireframe: on })} />
      </CollapsibleSection>
      <CollapsibleSection titre="Water">
        <ToggleRow libelle="Visible" actif={style.water.visible} onChange={(on) => water({ visible: on })} />
        {style.water.visible ? (
          <>
            <SliderRow nom="Opacity" valeur={style.water.opacity} min={0.05} max={0.8} pas={0.05} format={percent} onChange={(v) => water({ opacity: v })} />
            <ColourField libelle="Colour" valeur={style.water.color} onChange={(c) => water({ color: c })} />
            <ToggleRow libelle="Depth gradient" actif={style.water.depthGradient} onChange={(on) => water({ depthGradient: on })} />
            <ToggleRow libelle="Show surface" actif={style.water.showSurface} onChange={(on) => water({ showSurface: on })} />
            <ToggleRow libelle="Show sides" actif={style.water.showSides} onChange={(on) => water({ showSides: on })} />
            <ToggleRow
              libelle="Realistic surface"
              titre="Animated, reflective ocean surface. It costs more to render than the flat one."
              actif={style.water.realisticSurface}
              onChange={(on) => water({ realisticSurface: on })}
            />
          </>
        ) : null}
        <ToggleRow libelle="Depth scale" actif={style.depthScaleVisible} onChange={(on) => change({ depthScaleVisible: on })} />
      </CollapsibleSection>
      <CollapsibleSection titre="Grid">
        <ToggleRow libelle="Visible" actif={style.grid.visible} onChange={(on) => gridChange({ visible: on })} />
        {style.grid.visible ? (
          <>
            <ChoiceRow
              libelle="Spacing"
              valeurs={['auto', 'manual'] as const}
              valeur={style.grid.mode}
              nom={(m) => (m === 'auto' ? 'Auto' : 'Manual')}
              onChoisir={(m) => gridChange({ mode: m })}
            />
            {style.grid.mode === 'manual' ? (
              <div className="reglage-bascule-ligne">
                <span className="reglage-rangee-libelle">Spacing (m)</span>
                <NumberField
                  valeur={style.grid.majorSpacing}
                  min={1}
                  pas={1}
                  libelle="Spacing (m)"
                  onChange={(v) => gridChange({ majorSpacing: Math.max(v, 1) })}
                />
              </div>
            ) : null}
            <ToggleRow libelle="Major lines" actif={style.grid.majorLinesVisible} onChange={(on) => gridChange({ majorLinesVisible: on })} />
            <ToggleRow libelle="Minor lines" actif={style.grid.minorLinesVisible} onChange={(on) => gridChange({ minorLinesVisible: on })} />
            <SliderRow nom="Opacity" valeur={style.grid.opacity} min={0.05} max={1} pas={0.05} format={percent} onChange={(v) => gridChange({ opacity: v })} />
            <ColourField libelle="Colour" valeur={style.grid.color} onChange={(c) => gridChange({ color: c })} />
          </>
        ) : null}
      </CollapsibleSection>
      <CollapsibleSection titre="Data">
        <DatasetFacts layer={layer} />
      </CollapsibleSection>
      {onSupprimer ? (
        <div className="terrain-style-pied">
          <button type="button" className="terrain-style-supprimer" onClick={onSupprimer}>
            <Icon nom="corbeille" taille={13} />
            Delete terrain
          </button>
        </div>
      ) : null}
    </div>
  );
}
