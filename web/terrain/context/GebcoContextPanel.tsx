import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { ChoiceRow, CollapsibleSection, Icon, NumberField, SliderRow, ToggleRow } from '../../shell';
import type { EnuProjector } from '../../geo';
import { GebcoProvider } from '../gebco/gebcoProvider';
import { GEBCO_DISCLAIMER } from '../gebco/gebcoGrid';
import type { ImportMetadata, TerrainMesh } from '../terrainTypes';
import { defaultServices, GebcoContextController, MAX_EDGE_BLEND_KM, type ContextServices, type ContextStatus } from './contextController';
import { dataRows, EDGE_BLEND_HELP, statusLine } from './contextTexts';
import type { GebcoColorMode, GebcoContextScene } from './contextTypes';
import './gebcoContextPanel.css';

export interface GebcoContextPanelProps {
  open: boolean;
  sceneManager: GebcoContextScene | null;
  projectId: string | null;
  primaryLayerId: string | null;
  primaryMetadata: Pick<ImportMetadata, 'lonRange' | 'latRange'> | null;
  primaryMesh: TerrainMesh | null;
  projector: EnuProjector | null;
  onClose: () => void;
  /** Changes each time the viewer asks for a load. */
  demandeChargement?: number;
  onStatusChange?: (status: ContextStatus) => void;
  visible?: boolean;
  familleVisible?: boolean;
  /** Replaces the provider and the cache, for tests. */
  services?: ContextServices;
}

const COLOR_MODES: readonly GebcoColorMode[] = ['solid', 'elevation'];
const COLOR_LABELS: Record<GebcoColorMode, string> = { solid: 'Solid', elevation: 'Elevation' };
const percent = (v: number) => `${Math.round(v * 100)} %`;

export function GebcoContextPanel(props: GebcoContextPanelProps) {
  const { open, onClose, demandeChargement, onStatusChange, visible = true, familleVisible = true } = props;
  const [controller] = useState(() => {
    const provider = new GebcoProvider();
    return new GebcoContextController(props.services ?? defaultServices((bounds) => provider.getElevationGrid(bounds)));
  });
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const [helpOpen, setHelpOpen] = useState(false);

  useEffect(() => {
    controller.setInputs({
      sceneManager: props.sceneManager,
      projectId: props.projectId,
      primaryLayerId: props.primaryLayerId,
      primaryMetadata: props.primaryMetadata,
      primaryMesh: props.primaryMesh,
      projector: props.projector,
      visible: visible && familleVisible,
    });
  }, [controller, props.sceneManager, props.projectId, props.primaryLayerId, props.primaryMetadata, props.primaryMesh, props.projector, visible, familleVisible]);

  const asked = useRef(demandeChargement);
  useEffect(() => {
    if (demandeChargement === asked.current) return;
    asked.current = demandeChargement;
    controller.requestLoad();
  }, [controller, demandeChargement]);

  const reported = useRef<ContextStatus | null>(null);
  useEffect(() => {
    if (reported.current === state.status) return;
    reported.current = state.status;
    onStatusChange?.(state.status);
  }, [state.status, onStatusChange]);

  const ready = controller.inputsComplete;
  const busy = controller.busy;
  const line = statusLine(state);
  const act = () => {
    if (line.action === 'Apply') void controller.load({ force: true });
    else void controller.load();
  };

  return (
    <section className="contexte-panneau" aria-label="Surrounding seabed" hidden={!open}>
      <header className="contexte-entete">
        <h2>Surrounding seabed</h2>
        <button type="button" className="contexte-fermer" title="Close" aria-label="Close" onClick={onClose}>
          <Icon nom="croix" />
        </button>
      </header>
      {props.primaryLayerId === null ? (
        <p className="contexte-vide">Import a terrain first. The surrounding seabed is fetched around it.</p>
      ) : (
        <>
          <div className="contexte-etat" data-ton={line.tone} role="status">
            <span className="contexte-etat-texte">{line.text}</span>
            {line.action ? (
              <button type="button" className="contexte-action" disabled={!ready} onClick={act}>
                {line.action}
              </button>
            ) : null}
            {line.busy ? <span className="contexte-occupe" aria-hidden="true" /> : null}
          </div>
          <CollapsibleSection titre="Area" ouverteAuDepart>
            <div className="contexte-ligne">
              <span>Margin</span>
              <NumberField
                valeur={state.marginKm}
                onChange={(v) => controller.setMargin(v)}
                min={1}
                max={200}
                pas={1}
                unite="km"
                libelle="Margin in kilometres"
                disabled={busy}
              />
              <button
                type="button"
                title="About twice the survey extent"
                disabled={busy || !ready}
                onClick={() => controller.useAutoMargin()}
              >
                Auto
              </button>
            </div>
          </CollapsibleSection>
          <CollapsibleSection titre="Display" ouverteAuDepart>
            <SliderRow nom="Opacity" valeur={state.opacity} min={0.2} max={1} pas={0.05} format={percent} onChange={(v) => controller.setOpacity(v)} />
            <ChoiceRow
              libelle="Colour"
              valeurs={COLOR_MODES}
              valeur={state.colorMode}
              nom={(mode) => COLOR_LABELS[mode]}
              onChoisir={(mode) => controller.setColorMode(mode)}
            />
            <ToggleRow libelle="Hide under survey" actif={state.hideUnderSurvey} onChange={(on) => controller.setHideUnderSurvey(on)} />
            {state.hideUnderSurvey ? (
              <div className="contexte-ligne">
                <span>Edge blend</span>
                <NumberField
                  valeur={state.edgeBlendKm}
                  onChange={(v) => controller.setEdgeBlend(v)}
                  min={0}
                  max={MAX_EDGE_BLEND_KM}
                  pas={0.5}
                  unite="km"
                  libelle="Edge blend in kilometres"
                  commitSeulement
                />
                <button type="button" aria-label="About edge blend" aria-expanded={helpOpen} onClick={() => setHelpOpen(!helpOpen)}>
                  ?
                </button>
              </div>
            ) : (
              <p className="contexte-aide">GEBCO also shows under the survey, to compare the two.</p>
            )}
            {state.hideUnderSurvey && helpOpen ? <p className="contexte-aide">{EDGE_BLEND_HELP}</p> : null}
            <p className="contexte-aide">Uses the same vertical exaggeration as the terrain.</p>
          </CollapsibleSection>
          <CollapsibleSection titre="Data">
            {state.grid ? (
              <>
                <dl className="contexte-donnees">
                  {dataRows(state.grid, state.loadedMarginKm).map(([name, value]) => (
                    <div key={name}>
                      <dt>{name}</dt>
                      <dd>{value}</dd>
                    </div>
                  ))}
                </dl>
                <p className="contexte-aide">{state.grid.metadata.attribution}</p>
              </>
            ) : (
              <p className="contexte-aide">Nothing loaded yet.</p>
            )}
            <div className="contexte-ligne">
              <button type="button" disabled={busy || !ready} onClick={() => void controller.load({ force: true })}>
                Download again
              </button>
              <button type="button" disabled={!state.hasCache || busy} onClick={() => void controller.deleteCachedCopy()}>
                Delete cached copy
              </button>
            </div>
          </CollapsibleSection>
        </>
      )}
      <footer className="contexte-pied" title={state.grid?.metadata.disclaimer ?? GEBCO_DISCLAIMER}>
        Context only — not for navigation or safety at sea.
      </footer>
    </section>
  );
}
