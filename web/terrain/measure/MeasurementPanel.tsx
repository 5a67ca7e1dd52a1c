import { handleRadioGroupKeyDown, Icon, radioTabStop, ToolPanel } from '../../shell';
import { MeasurementDetails } from './MeasurementDetails';
import { measurementLabel } from './measurementTexts';
import {
  MEASUREMENT_DESCRIPTIONS,
  MEASUREMENT_ICONS,
  MEASUREMENT_SHORT_DESCRIPTIONS,
  MEASUREMENT_TYPE_LABELS,
  MEASUREMENT_TYPES,
  type Measurement,
  type MeasurementType,
} from './measurementTypes';
import './measurementPanel.css';

export interface MeasurementPanelProps {
  open: boolean;
  activeTool: MeasurementType | null;
  measurements: readonly Measurement[];
  selectedMeasurementId: string | null;
  onSelectTool: (tool: MeasurementType | null) => void;
  onGoToMeasurement: (id: string) => void;
  onDeleteMeasurement: (id: string) => void;
  onClearAll: () => void;
  onClose: () => void;
}

/** Mounted while closed, so the chart and the tool choice survive reopening. */
export function MeasurementPanel({
  open,
  activeTool,
  measurements,
  selectedMeasurementId,
  onSelectTool,
  onGoToMeasurement,
  onDeleteMeasurement,
  onClearAll,
  onClose,
}: MeasurementPanelProps) {
  const selected = measurements.find((m) => m.id === selectedMeasurementId) ?? null;
  const title = selected ? measurementLabel(selected, measurements) : 'Measure';
  const tabStop = radioTabStop(MEASUREMENT_TYPES.map((t) => t === activeTool));
  const hint =
    activeTool !== null && activeTool !== selected?.type
      ? MEASUREMENT_DESCRIPTIONS[activeTool]
      : activeTool === null && !selected
        ? 'Pick a tool, then click the terrain.'
        : null;

  return (
    <ToolPanel prefixe="mesure" label="Measure" titre={title} open={open} onClose={onClose}>
      {selected ? (
        <div className="mesure-choisie">
          <p className="mesure-description">{MEASUREMENT_SHORT_DESCRIPTIONS[selected.type]}</p>
          <MeasurementDetails measurement={selected} />
          <div className="mesure-actions">
            <button type="button" className="mesure-bouton" onClick={() => onGoToMeasurement(selected.id)}>
              Go to
            </button>
            <button type="button" className="mesure-bouton mesure-bouton-danger" title="Delete this measurement" onClick={() => onDeleteMeasurement(selected.id)}>
              <Icon nom="corbeille" taille={12} />
              Delete
            </button>
          </div>
        </div>
      ) : null}
      <div className="mesure-outils-titre">New measurement</div>
      <div className="mesure-outils" role="radiogroup" aria-label="New measurement" onKeyDown={handleRadioGroupKeyDown}>
        {MEASUREMENT_TYPES.map((type, i) => (
          <button
            key={type}
            type="button"
            role="radio"
            className="mesure-outil"
            aria-checked={type === activeTool}
            tabIndex={i === tabStop ? 0 : -1}
            title={MEASUREMENT_DESCRIPTIONS[type]}
            onClick={() => onSelectTool(type === activeTool ? null : type)}
          >
            <Icon nom={MEASUREMENT_ICONS[type]} taille={14} />
            <span>{MEASUREMENT_TYPE_LABELS[type]}</span>
          </button>
        ))}
      </div>
      {hint ? <p className="mesure-aide">{hint}</p> : null}
      {measurements.length > 0 ? (
        <footer className="mesure-pied">
          <button type="button" className="mesure-bouton mesure-bouton-danger" onClick={onClearAll}>
            Clear all measurements
          </button>
        </footer>
      ) : null}
    </ToolPanel>
  );
}
