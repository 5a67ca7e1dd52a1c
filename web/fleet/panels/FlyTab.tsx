import { useState } from 'react';
import { CollapsibleSection, SliderRow, ToggleRow } from '../../shell';
import type { TelemetrySource } from '../telemetry/telemetrySource';
import type { SeabedAt } from './instruments';
import { Instruments } from './Instruments';
import { LinkLine } from './LinkLine';
import { NmeaMonitor } from './NmeaMonitor';
import { sizeText } from './panelTexts';
import type { RovPanelProps, SectionContext } from './rovPanelProps';
import { TestPosition } from './TestPosition';
import { usePolled } from './usePolled';
import type { LinkActions } from './useLinkActions';

export interface FlyTabProps {
  props: RovPanelProps;
  shown: boolean;
  source: TelemetrySource;
  seabedAt: SeabedAt | null;
  actions: LinkActions;
  context: SectionContext;
  vehicleName: string;
}

const WATCH_WAITING = 'On: the mission watch appears once the vehicle has a position over a terrain';
const WATCH_TITLE = 'The mission watch: depth, altitude, heading, speed, target and vessel, always in view';

export function FlyTab({ props, shown, source, seabedAt, actions, context, vehicleName }: FlyTabProps) {
  const { display, onDisplayChange } = props;
  const active = props.open && shown;
  const [diagnosticsOpen, setDiagnosticsOpen] = useState(false);
  return (
    <div className="rov-onglet-corps">
      <LinkLine source={source} transport={props.transport} open={active} busy={actions.busy} onStart={() => void actions.start()} onStop={() => void actions.stop()} />
      <Instruments source={source} projector={props.projector} seabedAt={seabedAt} open={active} hidden={props.veille === true} />
      {props.onSimulation && (
        <button type="button" className="rov-bouton" title="Watch from inside this vehicle as a passenger: nothing is flown" onClick={props.onSimulation}>
          Ride along in {vehicleName}
        </button>
      )}
      {props.sections?.enregistrement?.(context)}
      {props.sections?.couverture?.(context)}
      <CollapsibleSection titre="View" ouverteAuDepart>
        <ToggleRow libelle="Follow camera" actif={display.follow} onChange={(follow) => onDisplayChange({ follow })} titre="Keep the camera on the vehicle as it moves" />
        <ToggleRow libelle="Trail" actif={display.trailVisible} onChange={(trailVisible) => onDisplayChange({ trailVisible })} titre="Draw the path the vehicle has travelled" />
        <ToggleRow libelle="Show vehicle" actif={display.visible} onChange={(visible) => onDisplayChange({ visible })} titre="Show the vehicle in the scene" />
        {props.onVeilleChange && (
          <ToggleRow
            libelle="Mission watch"
            actif={props.veilleVoulue === true}
            onChange={props.onVeilleChange}
            titre={props.veilleVoulue && !props.veille ? WATCH_WAITING : WATCH_TITLE}
          />
        )}
        {props.onTableauRelnav && (
          <ToggleRow
            libelle="Relative navigation table"
            actif={props.tableauRelnav === true}
            onChange={props.onTableauRelnav}
            titre="Range, bearing and closest approach between each pair of vehicles"
          />
        )}
        <SliderRow nom="Size" valeur={display.sizeMultiplier} min={0.2} max={5} pas={0.1} format={sizeText} onChange={(sizeMultiplier) => onDisplayChange({ sizeMultiplier })} />
        <div className="rov-actions">
          <GoToVehicle source={source} open={active} onFocusVehicle={props.onFocusVehicle} />
          <button type="button" className="rov-bouton" title="Clear the vehicle trail" onClick={props.onClearTrail}>
            Clear trail
          </button>
        </div>
      </CollapsibleSection>
      <CollapsibleSection titre="Diagnostics" onBascule={setDiagnosticsOpen}>
        <NmeaMonitor key={`monitor-${source.vehicleId}`} source={source} open={active && diagnosticsOpen} />
        <TestPosition key={`test-${source.vehicleId}`} source={source} defaultTestPosition={props.defaultTestPosition} />
      </CollapsibleSection>
    </div>
  );
}

function GoToVehicle({ source, open, onFocusVehicle }: { source: TelemetrySource; open: boolean; onFocusVehicle: () => void }) {
  const hasState = usePolled(open, 200, () => source.getLatestVehicleState() !== null);
  return (
    <button type="button" className="rov-bouton" disabled={!hasState} title="Move the camera to the vehicle's current position" onClick={onFocusVehicle}>
      Go to vehicle
    </button>
  );
}
