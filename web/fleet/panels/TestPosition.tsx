import { useState } from 'react';
import { NumberField } from '../../shell';
import type { TelemetrySource } from '../telemetry/telemetrySource';

export interface TestPositionProps {
  source: TelemetrySource;
  defaultTestPosition: { lat: number; lon: number } | null;
}

export function TestPosition({ source, defaultTestPosition }: TestPositionProps) {
  const [lat, setLat] = useState(defaultTestPosition?.lat ?? 0);
  const [lon, setLon] = useState(defaultTestPosition?.lon ?? 0);
  const [depth, setDepth] = useState(20);
  const [heading, setHeading] = useState(0);
  return (
    <div className="rov-test">
      <h4 className="rov-sous-titre">Manual test position</h4>
      <p className="rov-aide">Places the vehicle without any UDP traffic, to check where it lands on the map.</p>
      <div className="rov-grille">
        <div className="rov-champ">
          <span>Lat</span>
          <NumberField libelle="Lat" valeur={lat} onChange={setLat} min={-90} max={90} pas={0.0001} />
        </div>
        <div className="rov-champ">
          <span>Lon</span>
          <NumberField libelle="Lon" valeur={lon} onChange={setLon} min={-180} max={180} pas={0.0001} />
        </div>
        <div className="rov-champ">
          <span>Depth</span>
          <NumberField libelle="Depth" valeur={depth} onChange={setDepth} min={0} pas={1} />
        </div>
        <div className="rov-champ">
          <span>Heading</span>
          <NumberField libelle="Heading" valeur={heading} onChange={setHeading} pas={1} />
        </div>
      </div>
      <button type="button" className="rov-bouton" onClick={() => source.setTestPosition(lat, lon, depth, heading)}>
        Set test position
      </button>
    </div>
  );
}
