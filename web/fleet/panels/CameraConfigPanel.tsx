import './rovPanelParts.css';
import { ChoiceRow, NumberField, ToggleRow } from '../../shell';
import type { CameraConfig, CameraPortType, MountTransform } from '../vehicles/vehicleTypes';
import { fieldOfViewInAir, flatPortLimitDeg, forwardOfZ, vignettingText, zOfForward } from './cameraOptics';

export interface CameraConfigPanelProps {
  cameraConfig: CameraConfig | null;
  onSaveCameraConfig: (camera: CameraConfig) => void;
}

const PORT_NAMES: Record<CameraPortType, string> = { flat: 'Flat', dome: 'Dome', none: 'None' };

interface FieldProps {
  label: string;
  aria?: string;
  value: number;
  min?: number;
  step: number;
  unit?: string;
  note?: string;
  onCommit: (value: number) => void;
}

// Commit-only: a save per keystroke would store and draw 1 mm on the way to 12.5 mm.
function Field({ label, aria, value, min, step, unit, note, onCommit }: FieldProps) {
  return (
    <div className="rov-champ">
      <span>{label}</span>
      <NumberField libelle={aria ?? label} valeur={value} min={min} pas={step} unite={unit} commitSeulement onChange={onCommit} />
      {note && <span className="rov-note">{note}</span>}
    </div>
  );
}

/** The selected vehicle's camera: lens, sensor, housing and mount, saved on every change. */
export function CameraConfigPanel({ cameraConfig: camera, onSaveCameraConfig }: CameraConfigPanelProps) {
  if (!camera) return <p className="rov-aide">Loading camera configuration…</p>;

  // Whole-config merges keep members this program does not know.
  const save = (change: Partial<CameraConfig>) => onSaveCameraConfig({ ...camera, ...change });
  const saveMount = (change: Partial<MountTransform>) => save({ mountTransform: { ...camera.mountTransform, ...change } });
  const mount = camera.mountTransform;
  const ports: CameraPortType[] = camera.portType === 'none' ? ['flat', 'dome', 'none'] : ['flat', 'dome'];
  const limit = flatPortLimitDeg(camera);

  return (
    <div className="rov-camera">
      <p className="rov-aide">Set once per vehicle. Coverage and the footprint in the view use it.</p>
      <ToggleRow libelle="Camera on this vehicle" actif={camera.enabled} onChange={(enabled) => save({ enabled })} />
      <ToggleRow
        libelle="Show footprint in the view"
        actif={camera.fovConeVisible}
        onChange={(fovConeVisible) => save({ fovConeVisible })}
        titre="Shows a live cone from the camera to its current footprint on the seabed, whether or not coverage is recording."
      />
      <div className="rov-grille">
        <Field label="Focal length" value={camera.focalLengthMm} min={0.1} step={0.1} unit="mm" onCommit={(focalLengthMm) => save({ focalLengthMm })} />
        <div className="rov-champ">
          <span>Field of view, in air</span>
          <span className="rov-valeur rov-chiffres">{fieldOfViewInAir(camera.sensorWidthMm, camera.focalLengthMm)}°</span>
        </div>
      </div>
      <div className="rov-champ">
        <span>Sensor</span>
        <div className="rov-paire">
          <NumberField libelle="Sensor width, mm" valeur={camera.sensorWidthMm} min={0.1} pas={0.01} commitSeulement onChange={(sensorWidthMm) => save({ sensorWidthMm })} />
          <span aria-hidden="true">×</span>
          <NumberField libelle="Sensor height, mm" valeur={camera.sensorHeightMm} min={0.1} pas={0.01} unite="mm" commitSeulement onChange={(sensorHeightMm) => save({ sensorHeightMm })} />
        </div>
      </div>

      <h4 className="rov-sous-titre">Housing</h4>
      <ChoiceRow
        libelle="Port"
        valeurs={ports}
        valeur={camera.portType}
        nom={(port) => PORT_NAMES[port]}
        onChoisir={(portType) => save({ portType })}
        titre="Flat port or dome port: the housing window in front of the lens"
      />
      <Field label="Water refractive index" value={camera.waterRefractiveIndex} min={1} step={0.001} onCommit={(waterRefractiveIndex) => save({ waterRefractiveIndex })} />
      {limit !== null && (
        <p className="rov-aide rov-alerte" role="note">
          {vignettingText(limit)}
        </p>
      )}

      <h4 className="rov-sous-titre">Mount on the vehicle</h4>
      <div className="rov-grille rov-grille-3">
        <Field label="Right" value={mount.x} step={0.01} unit="m" onCommit={(x) => saveMount({ x })} />
        <Field label="Up" value={mount.y} step={0.01} unit="m" onCommit={(y) => saveMount({ y })} />
        <Field label="Forward" value={forwardOfZ(mount.z)} step={0.01} unit="m" onCommit={(forward) => saveMount({ z: zOfForward(forward) })} />
        <Field label="Heading" value={mount.headingDeg} step={1} unit="°" onCommit={(headingDeg) => saveMount({ headingDeg })} />
        <Field label="Pitch" value={mount.pitchDeg} step={1} unit="°" note="−90 looks straight down" onCommit={(pitchDeg) => saveMount({ pitchDeg })} />
        <Field label="Roll" value={mount.rollDeg} step={1} unit="°" onCommit={(rollDeg) => saveMount({ rollDeg })} />
      </div>
    </div>
  );
}
