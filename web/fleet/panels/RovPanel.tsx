import './rovPanel.css';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { Icon } from '../../shell';
import { sampleTerrainHeight } from '../../terrain/workerSafe';
import { FlyTab } from './FlyTab';
import { linksFleet } from './linksFleet';
import type { RovPanelProps, SectionContext } from './rovPanelProps';
import { SetupTab } from './SetupTab';
import { useCoverageSummary } from './useCoverageSummary';
import { useLinkActions } from './useLinkActions';
import { vehicleEditsOf } from './vehicleEditTypes';
import { VehicleEditor } from './VehicleEditor';
import { VehicleChooser } from './VehicleChooser';

const TABS = [
  { id: 'fly', label: 'Fly' },
  { id: 'setup', label: 'Setup' },
  { id: 'library', label: 'Library' },
] as const;
type TabId = (typeof TABS)[number]['id'];

/** The live panel of the selected vehicle: its link, instruments, view and setup. */
export function RovPanel(props: RovPanelProps) {
  const { open, navigationService: source, transport, flotte, projetId, selectedVehicleId } = props;
  const [tab, setTab] = useState<TabId>('fly');
  const tabRefs = useRef(new Map<TabId, HTMLButtonElement>());

  // Typed values go back to the saved transport when the vehicle or its transport changes.
  const [typed, setTyped] = useState({ bindAddress: transport.bindAddress, port: transport.port });
  useEffect(() => setTyped({ bindAddress: transport.bindAddress, port: transport.port }), [selectedVehicleId, transport.bindAddress, transport.port]);

  const fleetRef = useRef(flotte);
  fleetRef.current = flotte;
  const [links] = useState(() => linksFleet(() => fleetRef.current));
  const actions = useLinkActions(source, typed, props.onSaveTransport, projetId, links);

  const grid = props.terrain?.heightGrid ?? null;
  const seabedAt = useMemo(() => (grid ? (x: number, z: number) => sampleTerrainHeight(grid, x, z) : null), [grid]);

  const flyShown = open && tab === 'fly';
  const resume = useCoverageSummary(flyShown && props.coverageRecording !== true, selectedVehicleId, props.prochainSeqCouverture, props.resumeCouverture);
  const contextOf = (id: TabId): SectionContext => ({ ouvert: open && tab === id, resume, onResume: () => undefined });

  const vehicleName = props.vehicles.find((v) => v.id === selectedVehicleId)?.name ?? '';
  const edits = vehicleEditsOf(props);

  const onTabKey = (event: KeyboardEvent) => {
    const at = TABS.findIndex((t) => t.id === tab);
    const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: TABS.length - 1 }[event.key];
    if (to === undefined) return;
    event.preventDefault();
    const next = TABS[Math.min(TABS.length - 1, Math.max(0, to))].id;
    setTab(next);
    tabRefs.current.get(next)?.focus();
  };

  return (
    <section className="rov-panel" aria-label="Live ROV" hidden={!open}>
      <header className="rov-entete">
        <h2 className="rov-titre">Live ROV</h2>
        <VehicleChooser vehicles={props.vehicles} selectedVehicleId={selectedVehicleId} onSelectedVehicleIdChange={props.onSelectedVehicleIdChange} />
        <button type="button" className="rov-fermer" title="Close" aria-label="Close" onClick={props.onClose}>
          <Icon nom="croix" taille={11} />
        </button>
      </header>
      <div className="rov-onglets" role="tablist" aria-label="Live ROV" onKeyDown={onTabKey}>
        {TABS.map((t) => (
          <button
            key={t.id}
            ref={(el) => {
              if (el) tabRefs.current.set(t.id, el);
              else tabRefs.current.delete(t.id);
            }}
            type="button"
            role="tab"
            id={`rov-onglet-${t.id}`}
            aria-selected={tab === t.id}
            aria-controls={`rov-corps-${t.id}`}
            tabIndex={tab === t.id ? 0 : -1}
            className="rov-onglet"
            onClick={() => setTab(t.id)}
          >
            {t.label}
          </button>
        ))}
      </div>
      {/* Every tab stays mounted: what a section holds must outlive a switch. */}
      <div role="tabpanel" id="rov-corps-fly" aria-labelledby="rov-onglet-fly" hidden={tab !== 'fly'}>
        <FlyTab props={props} shown={tab === 'fly'} source={source} seabedAt={seabedAt} actions={actions} context={contextOf('fly')} vehicleName={vehicleName} />
      </div>
      <div role="tabpanel" id="rov-corps-setup" aria-labelledby="rov-onglet-setup" hidden={tab !== 'setup'}>
        <SetupTab props={props} shown={tab === 'setup'} source={source} actions={actions} typed={typed} onTyped={setTyped} context={contextOf('setup')} />
      </div>
      <div role="tabpanel" id="rov-corps-library" aria-labelledby="rov-onglet-library" hidden={tab !== 'library'}>
        <div className="rov-onglet-corps">
          {props.sections?.pistes?.(contextOf('library'))}
          {edits && (
            <VehicleEditor
              {...edits}
              vehicles={props.vehicles}
              selectedVehicleId={selectedVehicleId}
              onSelectedVehicleIdChange={props.onSelectedVehicleIdChange}
              modelAssets={props.modelAssets ?? []}
            />
          )}
        </div>
      </div>
    </section>
  );
}
