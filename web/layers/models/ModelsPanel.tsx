import { useEffect, useState, type ReactNode } from 'react';
import { ChoiceRow, EmptyState, Icon, ToolPanel } from '../../shell';
import { DeferredNumberInput, readFieldNumber, SingleNumberInput } from './DeferredNumberInput';
import { dimensionsText, megabytes } from './importWarnings';
import { MODEL_UNITS, presetOfScale, SCALE_PRESETS, scaleText, unitOfScale, type ModelUnit } from './modelUnits';
import type { ModelAsset, ModelInstance } from './types';
import './modelsPanel.css';

export type ModelHandleMode = 'translate' | 'rotate' | 'scale';

export interface ModelOrientation {
  headingDeg: number;
  pitchDeg: number;
  rollDeg: number;
}

export interface ModelsPanelProps {
  open: boolean;
  modelAssets: readonly ModelAsset[];
  modelInstances: readonly ModelInstance[];
  selectedModelInstanceId: string | null;
  toolMode: 'select' | 'place';
  transformMode: ModelHandleMode | null;
  onToolModeChange(mode: 'select' | 'place'): void;
  onTransformModeChange(mode: ModelHandleMode | null): void;
  onGoToInstance(id: string): void;
  onDeleteInstance(id: string): void;
  onDuplicateInstance(id: string): void;
  onRenameInstance(id: string, name: string): void;
  onSnapToTerrain(id: string): void;
  onSetOffset(id: string, metres: number): void;
  onSetDepth(id: string, metres: number): void;
  onSetOrientation(id: string, orientation: ModelOrientation): void;
  onSetScale(id: string, displayScale: number): void;
  onClose(): void;
}

export const VERTICAL_MODE_LABELS = { terrain: 'Snapped to terrain', offset: 'Terrain-relative offset', absolute: 'Absolute depth' } as const;

const HANDLES: readonly { mode: ModelHandleMode; label: string }[] = [
  { mode: 'translate', label: 'Move' },
  { mode: 'rotate', label: 'Rotate' },
  { mode: 'scale', label: 'Scale' },
];
const HANDLES_TIP = 'Drag the handles on the model in the view. Pick the same one again to put them away.';

const metres = (value: number | null) => (value === null ? 'N/A' : `${value.toFixed(1)} m`);

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="modeles-ligne">
      <span className="modeles-libelle">{label}</span>
      <span className="modeles-valeur">{children}</span>
    </div>
  );
}

type Angle = keyof ModelOrientation;
const ANGLES: readonly { key: Angle; label: string }[] = [
  { key: 'headingDeg', label: 'Heading' },
  { key: 'pitchDeg', label: 'Pitch' },
  { key: 'rollDeg', label: 'Roll' },
];

/** The three angles: applied together once each reads as a number, an untouched one keeping its value. */
function OrientationFields({ instance, onSet }: { instance: ModelInstance; onSet(o: ModelOrientation): void }) {
  const [drafts, setDrafts] = useState<Partial<Record<Angle, string | null>>>({});
  useEffect(() => setDrafts({}), [instance.id]);
  const commit = () => {
    if (Object.values(drafts).every((d) => d === null || d === undefined)) return;
    const next = {} as ModelOrientation;
    for (const { key } of ANGLES) {
      const draft = drafts[key];
      const value = draft === null || draft === undefined ? instance[key] : readFieldNumber(draft);
      if (value === null) return;
      next[key] = value;
    }
    setDrafts({});
    onSet(next);
  };
  return (
    <>
      {ANGLES.map(({ key, label }) => (
        <Row key={key} label={label}>
          <DeferredNumberInput
            shown={instance[key].toFixed(0)}
            label={label}
            step={1}
            draft={drafts[key] ?? null}
            onDraft={(text) => setDrafts((d) => ({ ...d, [key]: text }))}
            onCommit={commit}
          />
          <span className="modeles-unite">°</span>
        </Row>
      ))}
    </>
  );
}

/** The inspector's "3D models" panel: the selected placement, edited on the spot. */
export function ModelsPanel(props: ModelsPanelProps) {
  const { open, modelAssets, modelInstances, selectedModelInstanceId, toolMode, transformMode } = props;
  const instance = selectedModelInstanceId === null ? null : (modelInstances.find((i) => i.id === selectedModelInstanceId) ?? null);
  const asset = instance ? (modelAssets.find((a) => a.id === instance.modelAssetId) ?? null) : null;
  const placing = toolMode === 'place';

  const details = (m: ModelInstance) => {
    const te = m.terrainElevation;
    const below = m.verticalMode !== 'terrain' && te !== null && m.elevation < te;
    const unit = unitOfScale(m.displayScale);
    return (
      <>
        <input className="modeles-champ modeles-nom" aria-label="Name" value={m.name} onChange={(e) => props.onRenameInstance(m.id, e.target.value)} />
        <Row label="Asset">{asset ? asset.name : '(missing)'}</Row>

        <h3 className="modeles-section">Position</h3>
        <Row label="Latitude">{`${m.latitude.toFixed(6)}°`}</Row>
        <Row label="Longitude">{`${m.longitude.toFixed(6)}°`}</Row>
        <Row label="Terrain depth">{metres(te === null ? null : -te)}</Row>
        <Row label="Depth">
          <SingleNumberInput key={`d:${m.id}`} shown={(-m.elevation).toFixed(1)} label="Depth" step={0.1} onValue={(v) => props.onSetDepth(m.id, v)} />
          <span className="modeles-unite">m</span>
        </Row>
        <Row label="Vertical offset">
          <SingleNumberInput
            key={`o:${m.id}`}
            shown={m.verticalOffset.toFixed(1)}
            label="Vertical offset"
            step={0.5}
            title="Height above the seabed"
            onValue={(v) => props.onSetOffset(m.id, v)}
          />
          <span className="modeles-unite">m</span>
        </Row>
        <Row label="Mode">{VERTICAL_MODE_LABELS[m.verticalMode]}</Row>
        {m.verticalMode === 'absolute' && <Row label="Altitude above terrain">{metres(te === null ? null : m.elevation - te)}</Row>}
        {below && <p className="modeles-alerte">Model anchor is below terrain.</p>}
        <div className="modeles-actions">
          <button type="button" className="modeles-bouton" onClick={() => props.onSnapToTerrain(m.id)}>
            Snap to terrain
          </button>
          <button type="button" className="modeles-bouton" onClick={() => props.onGoToInstance(m.id)}>
            Go to
          </button>
        </div>

        <h3 className="modeles-section">Orientation</h3>
        <OrientationFields instance={m} onSet={(o) => props.onSetOrientation(m.id, o)} />

        <h3 className="modeles-section">Scale</h3>
        <Row label="Uniform scale">
          <SingleNumberInput
            key={`s:${m.id}`}
            shown={scaleText(m.displayScale)}
            label="Uniform scale"
            accept={(v) => v > 0}
            onValue={(v) => props.onSetScale(m.id, v)}
          />
        </Row>
        <ChoiceRow<ModelUnit>
          libelle="Model units"
          valeurs={MODEL_UNITS.map((u) => u.unit)}
          valeur={unit}
          nom={(u) => u}
          mono
          onChoisir={(u) => props.onSetScale(m.id, MODEL_UNITS.find((x) => x.unit === u)!.scale)}
        />
        <ChoiceRow<number>
          libelle="Presets"
          valeurs={SCALE_PRESETS}
          valeur={presetOfScale(m.displayScale)}
          nom={(p) => `${p}×`}
          mono
          enroule
          onChoisir={(p) => props.onSetScale(m.id, p)}
        />
        {asset?.bounds && <Row label="Model size">{dimensionsText(asset.bounds, m.displayScale)}</Row>}

        <h3 className="modeles-section">Transform</h3>
        <ChoiceRow<ModelHandleMode>
          libelle="Handles in the view"
          valeurs={HANDLES.map((h) => h.mode)}
          valeur={transformMode}
          nom={(mode) => HANDLES.find((h) => h.mode === mode)!.label}
          titre={HANDLES_TIP}
          onChoisir={(mode) => props.onTransformModeChange(mode === transformMode ? null : mode)}
        />

        {asset && (
          <>
            <h3 className="modeles-section">Model info</h3>
            <Row label="Format">{asset.format.toUpperCase()}</Row>
            <Row label="Triangles">{asset.triangleCount === null ? 'N/A' : asset.triangleCount.toLocaleString('en-US')}</Row>
            <Row label="File size">{megabytes(asset.fileSizeBytes, 2)}</Row>
          </>
        )}

        <div className="modeles-actions modeles-actions-fin">
          <button type="button" className="modeles-bouton" onClick={() => props.onDuplicateInstance(m.id)}>
            <Icon nom="copie" taille={12} />
            Duplicate
          </button>
          <button type="button" className="modeles-bouton modeles-bouton-danger" onClick={() => props.onDeleteInstance(m.id)}>
            <Icon nom="corbeille" taille={12} />
            Delete model
          </button>
        </div>
      </>
    );
  };

  const title = instance ? instance.name : '3D models';
  return (
    <ToolPanel prefixe="modeles" label="3D models" titre={title} open={open} onClose={props.onClose}>
      {placing && (
        <div className="modeles-outil">
          <p className="modeles-aide">Click the terrain to place the model there.</p>
          <button type="button" className="modeles-bouton" onClick={() => props.onToolModeChange('select')}>
            Cancel
          </button>
        </div>
      )}
      {instance
        ? details(instance)
        : modelInstances.length === 0
          ? <EmptyState icone="cube" titre="No 3D models yet" aide="Use + Add in the site list to bring in a GLB, GLTF or PLY file." depot />
          : <EmptyState icone="cube" titre="No model selected" aide="Pick a model in the site list on the left, or click one on the terrain." />}
    </ToolPanel>
  );
}
