import { ChoiceRow, SliderRow } from '../../shell';
import type { LightMode } from '../../scene';
import type { LightingSettings } from '../lighting';
import './lightingControls.css';

export interface LightingControlsProps {
  lighting: LightingSettings;
  /** Called with the one field that changed. */
  onChange: (changed: Partial<LightingSettings>) => void;
}

const MODES: readonly LightMode[] = ['headlight', 'fixed'];
const MODE_NAMES: Record<LightMode, string> = { headlight: 'Follows camera', fixed: 'Fixed sun' };

const oneDecimal = (value: number) => value.toFixed(1);
const degrees = (value: number) => `${Math.round(value)}°`;
const spokenDegrees = (value: number) => `${Math.round(value)} degrees`;

export function LightingControls({ lighting, onChange }: LightingControlsProps) {
  const fixed = lighting.lightMode === 'fixed';
  return (
    <div className="eclairage">
      <SliderRow
        nom="Ambient"
        valeur={lighting.ambientIntensity}
        min={0}
        max={6}
        pas={0.1}
        format={oneDecimal}
        onChange={(value) => onChange({ ambientIntensity: value })}
      />
      <ChoiceRow
        libelle="Light"
        valeurs={MODES}
        valeur={lighting.lightMode}
        nom={(mode) => MODE_NAMES[mode]}
        onChoisir={(mode) => {
          if (mode !== lighting.lightMode) onChange({ lightMode: mode });
        }}
      />
      {fixed ? (
        <>
          <SliderRow
            key="fixe"
            nom="Intensity"
            valeur={lighting.fixedLightIntensity}
            min={0}
            max={8}
            pas={0.1}
            format={oneDecimal}
            onChange={(value) => onChange({ fixedLightIntensity: value })}
          />
          <SliderRow
            nom="Azimuth"
            valeur={lighting.fixedAzimuth}
            min={0}
            max={360}
            pas={1}
            format={degrees}
            parle={spokenDegrees}
            onChange={(value) => onChange({ fixedAzimuth: value })}
          />
          <SliderRow
            nom="Elevation"
            valeur={lighting.fixedElevation}
            min={5}
            max={90}
            pas={1}
            format={degrees}
            parle={spokenDegrees}
            onChange={(value) => onChange({ fixedElevation: value })}
          />
        </>
      ) : (
        <SliderRow
          key="phare"
          nom="Intensity"
          valeur={lighting.headlightIntensity}
          min={0}
          max={8}
          pas={0.1}
          format={oneDecimal}
          onChange={(value) => onChange({ headlightIntensity: value })}
        />
      )}
    </div>
  );
}
