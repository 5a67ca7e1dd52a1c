import './rovPanelParts.css';
import { useEffect, useRef, useState } from 'react';
import { ChoiceRow, Dropdown, handleRadioGroupKeyDown, radioTabStop } from '../../shell';
import { VEHICLE_COLORS, VEHICLE_TYPE_LABELS, type Vehicle, type VehicleType } from '../vehicles/vehicleTypes';
import type { VehicleEditCalls, VehicleModelChoice } from './vehicleEditTypes';

export interface VehicleEditorProps extends VehicleEditCalls {
  vehicles: readonly Vehicle[];
  selectedVehicleId: string;
  onSelectedVehicleIdChange: (id: string) => void;
  modelAssets: readonly VehicleModelChoice[];
}

export const LAST_VEHICLE_TITLE = 'A project must always have at least one vehicle.';
const DEFAULT_MODEL = 'Default (built-in)';
const TYPES: readonly VehicleType[] = ['rov', 'vessel'];

/** The project's vehicles: add, select, and edit the selected one. */
export function VehicleEditor(props: VehicleEditorProps) {
  const { vehicles, selectedVehicleId } = props;
  const selected = vehicles.find((v) => v.id === selectedVehicleId) ?? null;
  return (
    <section className="rov-engins" aria-label="Vehicles">
      <div className="rov-liens-entete">
        <h4 className="rov-sous-titre">Vehicles</h4>
        <button type="button" className="rov-bouton" onClick={() => props.onAddVehicle()}>
          + Add vehicle
        </button>
      </div>
      <div className="rov-engins-liste">
        {vehicles.map((vehicle) => (
          <button
            key={vehicle.id}
            type="button"
            className="rov-engin"
            aria-pressed={vehicle.id === selectedVehicleId}
            onClick={() => props.onSelectedVehicleIdChange(vehicle.id)}
          >
            <span className="rov-engin-pastille" style={{ background: vehicle.color }} aria-hidden="true" />
            <span className="rov-engin-nom">{vehicle.name}</span>
            <span className="rov-engin-type">{VEHICLE_TYPE_LABELS[vehicle.type]}</span>
          </button>
        ))}
      </div>
      {selected && <SelectedVehicle key={selected.id} vehicle={selected} props={props} />}
    </section>
  );
}

function SelectedVehicle({ vehicle, props }: { vehicle: Vehicle; props: VehicleEditorProps }) {
  const { id } = vehicle;
  const modelOptions = [{ valeur: null as string | null, libelle: DEFAULT_MODEL }, ...props.modelAssets.map((a) => ({ valeur: a.id as string | null, libelle: a.name }))];
  const modelText = modelOptions.find((o) => o.valeur === vehicle.modelAssetId)?.libelle ?? DEFAULT_MODEL;
  const single = props.vehicles.length <= 1;
  return (
    <div className="rov-engin-fiche">
      <NameField vehicle={vehicle} onRename={(name) => props.onRenameVehicle(id, name)} />
      <ChoiceRow libelle="Type" valeurs={TYPES} valeur={vehicle.type} nom={(t) => VEHICLE_TYPE_LABELS[t]} onChoisir={(type) => type !== vehicle.type && props.onChangeVehicleType(id, type)} />
      <div className="reglage-rangee">
        <span className="reglage-rangee-libelle">3D model</span>
        <Dropdown
          libelle="3D model"
          options={modelOptions}
          valeur={vehicle.modelAssetId}
          texte={modelText}
          onChoisir={(assetId) => assetId !== vehicle.modelAssetId && props.onChangeVehicleModel(id, assetId)}
        />
      </div>
      <ColourField vehicle={vehicle} onColour={(color) => props.onChangeVehicleColor(id, color)} />
      <p className="rov-aide">Also the colour of points dropped with O and I.</p>
      <div className="rov-actions">
        <button type="button" className="rov-bouton" onClick={() => props.onDuplicateVehicle(id)}>
          Duplicate
        </button>
        <button
          type="button"
          className="rov-bouton rov-bouton-danger"
          disabled={single}
          title={single ? LAST_VEHICLE_TITLE : undefined}
          onClick={() => props.onDeleteVehicle(id)}
        >
          Delete vehicle
        </button>
      </div>
    </div>
  );
}

function NameField({ vehicle, onRename }: { vehicle: Vehicle; onRename: (name: string) => void }) {
  const [text, setText] = useState(vehicle.name);
  useEffect(() => setText(vehicle.name), [vehicle.name]);
  const commit = () => {
    const name = text.trim();
    // An empty name goes back to the stored one: a nameless vehicle would read "Vehicle" everywhere.
    if (!name || name === vehicle.name) {
      setText(vehicle.name);
      return;
    }
    setText(name);
    onRename(name);
  };
  return (
    <label className="rov-champ">
      <span>Name</span>
      <input
        className="rov-saisie"
        type="text"
        value={text}
        spellCheck={false}
        onChange={(event) => setText(event.target.value)}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === 'Enter') commit();
          else if (event.key === 'Escape') setText(vehicle.name);
        }}
      />
    </label>
  );
}

const sameColour = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

function ColourField({ vehicle, onColour }: { vehicle: Vehicle; onColour: (color: string) => void }) {
  // The picker's colour shows live; it is saved once, when the picker closes.
  const [preview, setPreview] = useState<string | null>(null);
  const shown = preview ?? vehicle.color;
  const tabStop = radioTabStop(VEHICLE_COLORS.map((color) => sameColour(color, shown)));
  const picker = useRef<HTMLInputElement>(null);
  const commitRef = useRef<(color: string) => void>(() => undefined);
  commitRef.current = (color) => {
    setPreview(null);
    if (!sameColour(color, vehicle.color)) onColour(color);
  };
  useEffect(() => {
    const input = picker.current;
    if (!input) return;
    // The DOM's own change event fires when the picker closes; React's onChange fires on every move.
    const onNativeChange = () => commitRef.current(input.value);
    input.addEventListener('change', onNativeChange);
    return () => input.removeEventListener('change', onNativeChange);
  }, []);
  return (
    <div className="reglage-rangee">
      <span className="reglage-rangee-libelle" id={`couleur-${vehicle.id}`}>
        Colour
      </span>
      <div className="rov-couleurs">
        <div role="radiogroup" aria-labelledby={`couleur-${vehicle.id}`} className="rov-nuancier" onKeyDown={handleRadioGroupKeyDown}>
          {VEHICLE_COLORS.map((color, i) => (
            <button
              key={color}
              type="button"
              role="radio"
              className="rov-nuance"
              title={color}
              aria-label={color}
              aria-checked={sameColour(color, shown)}
              tabIndex={i === tabStop ? 0 : -1}
              style={{ background: color }}
              onClick={() => commitRef.current(color)}
            />
          ))}
        </div>
        <span className="rov-nuance rov-nuance-choisie" style={{ background: shown }} aria-hidden="true" />
        <input
          ref={picker}
          className="rov-couleur-libre"
          type="color"
          title="Custom colour"
          aria-label="Custom colour"
          value={shown.toLowerCase()}
          onChange={(event) => {
            // The closing change is the listener's; this one follows the drag.
            if (event.nativeEvent.type === 'input') setPreview(event.target.value);
          }}
        />
      </div>
    </div>
  );
}
