import { useCallback, useEffect, useId, useMemo, useRef, useState, type Ref } from 'react';
import { createPortal } from 'react-dom';
import type { ProjectRow } from '../../../data';
import { modalIsOpen } from '../../../shell';
import { validateGebcoSelection } from '../../../terrain';
import type { GlobeBounds, HomeGlobe } from '../../homeGlobe';
import {
  latitudeRange,
  legendText,
  longitudeRange,
  nearLimitText,
  phaseText,
  readTypedBounds,
  refusalText,
  sizeText,
  typedFromBounds,
  type TypedBounds,
} from './areaTexts';
import { createProjectFromGebco, type GebcoCreation } from './createProjectFromGebco';

export interface AreaSelectorProps {
  manager: HomeGlobe | null;
  onCreated?: (project: ProjectRow) => void;
  onConfirm?: (bounds: GlobeBounds) => void;
  hote?: HTMLElement | null;
  onCarte?: (panel: HTMLElement | null) => void;
  /** Stands in for the real creation in component tests. */
  create?: typeof createProjectFromGebco;
}

type Work = { kind: 'entry' } | { kind: 'working'; phase: string; bounds: GlobeBounds } | { kind: 'error'; message: string; bounds: GlobeBounds };

const DEFAULT_NAME = 'New ocean project';
const ENTRY: Work = { kind: 'entry' };
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

const inTextField = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));

/** The dock's GEBCO area tool: draw or type a rectangle, name it, and create the project. */
export function AreaSelector({ manager, onCreated, onConfirm, hote, onCarte, create = createProjectFromGebco }: AreaSelectorProps) {
  const [active, setActive] = useState(false);
  const [bounds, setBounds] = useState<GlobeBounds | null>(null);
  const [typed, setTyped] = useState<TypedBounds>(typedFromBounds(null));
  const [entryOpen, setEntryOpen] = useState(false);
  const [name, setName] = useState(DEFAULT_NAME);
  const [description, setDescription] = useState('');
  const [tracing, setTracing] = useState(false);
  const [panelShown, setPanelShown] = useState(false);
  const [work, setWork] = useState<Work>(ENTRY);
  const creation = useRef<GebcoCreation | null>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const northRef = useRef<HTMLInputElement>(null);
  const focusNorth = useRef(false);
  const titleId = useId();

  const check = useMemo(() => (bounds ? validateGebcoSelection(bounds) : null), [bounds]);
  const refusal = bounds && check ? refusalText(bounds, check) : null;
  const typedResult = readTypedBounds(typed);

  const select = useCallback((next: GlobeBounds | null) => {
    setBounds(next);
    setTyped(typedFromBounds(next));
  }, []);

  const cancelCreation = useCallback(() => {
    creation.current?.cancel();
    creation.current = null;
  }, []);

  const close = useCallback(() => {
    cancelCreation();
    const focusInPanel = panelRef.current?.contains(document.activeElement) ?? false;
    manager?.lacherSelection({ revenir: true });
    manager?.exitAreaSelectionMode();
    setActive(false);
    select(null);
    setTracing(false);
    setPanelShown(false);
    setEntryOpen(false);
    setWork(ENTRY);
    if (focusInPanel) buttonRef.current?.focus();
  }, [cancelCreation, manager, select]);

  const start = () => {
    if (!manager) return;
    setWork(ENTRY);
    setActive(true);
    manager.enterAreaSelectionMode(select, (on) => {
      setTracing(on);
      if (!on) setPanelShown(true);
    });
  };

  useEffect(() => {
    if (!active || !manager) return undefined;
    if (!panelShown) return undefined;
    manager.cadrerSelection();
    return () => manager.lacherSelection();
  }, [active, manager, panelShown]);

  useEffect(() => {
    onCarte?.(panelShown ? panelRef.current : null);
  }, [onCarte, panelShown]);

  useEffect(() => {
    if (panelShown && focusNorth.current) {
      focusNorth.current = false;
      northRef.current?.focus();
    }
  }, [panelShown, entryOpen]);

  useEffect(() => {
    if (!active) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || inTextField(event.target) || modalIsOpen()) return;
      event.preventDefault();
      if (creation.current) {
        cancelCreation();
        setWork(ENTRY);
      } else close();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [active, cancelCreation, close]);

  // Leaving the home screen ends a running creation.
  useEffect(() => cancelCreation, [cancelCreation]);

  const submit = (target: GlobeBounds) => {
    const trimmed = name.trim();
    if (!trimmed || !validateGebcoSelection(target).ok) return;
    if (!onCreated) {
      onConfirm?.(target);
      return;
    }
    cancelCreation();
    setWork({ kind: 'working', phase: 'Starting', bounds: target });
    // The first phase arrives before create() returns, while the run has no name yet.
    let current: GebcoCreation | null = null;
    const live = () => creation.current === current && current !== null;
    const run = create(trimmed, description.trim(), target, (phase) => {
      if (current === null || live()) setWork({ kind: 'working', phase, bounds: target });
    });
    current = run;
    creation.current = run;
    run.result.then(
      (project) => {
        if (creation.current !== run) return;
        creation.current = null;
        manager?.lacherSelection();
        manager?.exitAreaSelectionMode();
        setActive(false);
        select(null);
        setPanelShown(false);
        setEntryOpen(false);
        setWork(ENTRY);
        setName(DEFAULT_NAME);
        setDescription('');
        onCreated(project);
      },
      (error: unknown) => {
        if (creation.current !== run) return;
        creation.current = null;
        setWork({ kind: 'error', message: messageOf(error), bounds: target });
      },
    );
  };

  const apply = () => {
    if (typedResult.bounds) manager?.setAreaSelection(typedResult.bounds);
  };

  const openEntry = () => {
    focusNorth.current = true;
    setEntryOpen(true);
    setPanelShown(true);
  };

  const canCreate = bounds !== null && check?.ok === true && name.trim() !== '';
  const field = (key: keyof TypedBounds, label: string, placeholder: string, ref?: Ref<HTMLInputElement>) => (
    <label className="home-champ home-zone-coord">
      <span className="home-champ-nom">{label}</span>
      <input
        ref={ref}
        inputMode="decimal"
        placeholder={placeholder}
        value={typed[key]}
        onChange={(e) => setTyped((t) => ({ ...t, [key]: e.target.value }))}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            apply();
          }
        }}
      />
    </label>
  );

  const panel = panelShown && (
    <div
      ref={panelRef}
      className={hote ? 'home-zone-carte home-zone-carte-bord' : 'home-zone-carte'}
      role="dialog"
      aria-labelledby={titleId}
    >
      <h2 id={titleId} className="home-zone-titre">
        New project from GEBCO
      </h2>
      {bounds ? (
        <div className="home-zone-selection">
          <p>{latitudeRange(bounds)}</p>
          <p>{longitudeRange(bounds)}</p>
          {check && <p className="home-zone-legende">{legendText(bounds, check)}</p>}
          {check && nearLimitText(check) && <p className="home-zone-legende">{nearLimitText(check)}</p>}
        </div>
      ) : (
        <p className="home-zone-aide">Drag on the globe to draw an area.</p>
      )}
      {work.kind === 'entry' && (
        <>
          {refusal && (
            <p className="home-zone-refus" role="alert">
              {refusal}
            </p>
          )}
          {bounds && (
            <>
              <label className="home-champ">
                <span className="home-champ-nom">Name</span>
                <input value={name} placeholder={DEFAULT_NAME} onChange={(e) => setName(e.target.value)} />
              </label>
              <label className="home-champ">
                <span className="home-champ-nom">Description</span>
                <input value={description} placeholder="Optional" onChange={(e) => setDescription(e.target.value)} />
              </label>
            </>
          )}
          <button type="button" className="home-zone-bascule" aria-pressed={entryOpen} onClick={() => setEntryOpen((o) => !o)}>
            Enter coordinates instead
          </button>
          {entryOpen && (
            <div className="home-zone-saisie">
              {field('north', 'North', 'lat', northRef)}
              {field('south', 'South', 'lat')}
              {field('west', 'West', 'lon')}
              {field('east', 'East', 'lon')}
              <p className="home-zone-note">Signed degrees: south and west are negative.</p>
              {typedResult.error && (
                <p className="home-zone-refus" role="alert">
                  {typedResult.error}
                </p>
              )}
              <button type="button" className="wizard-button" disabled={!typedResult.bounds} onClick={apply}>
                Apply
              </button>
            </div>
          )}
          {bounds && <p className="home-zone-note">GEBCO global bathymetry, downloaded for this area. Not for navigation.</p>}
        </>
      )}
      {work.kind === 'working' && (
        <p className="home-zone-travail" role="status">
          <span className="home-zone-roue" aria-hidden="true" />
          {phaseText(work.phase)}
        </p>
      )}
      {work.kind === 'error' && (
        <p className="home-zone-refus" role="alert">
          Couldn&apos;t create the project: {work.message}
        </p>
      )}
      <div className="wizard-actions">
        {work.kind === 'entry' && (
          <>
            <button type="button" className="wizard-button" disabled={!bounds} onClick={() => manager?.resetAreaSelection()}>
              Reset
            </button>
            <button
              type="button"
              className="wizard-button wizard-button-primary"
              disabled={!canCreate}
              onClick={() => bounds && submit(bounds)}
            >
              Create project
            </button>
          </>
        )}
        {work.kind === 'working' && (
          <button
            type="button"
            className="wizard-button"
            onClick={() => {
              cancelCreation();
              setWork(ENTRY);
            }}
          >
            Cancel
          </button>
        )}
        {work.kind === 'error' && (
          <>
            <button type="button" className="wizard-button" onClick={() => setWork(ENTRY)}>
              Cancel
            </button>
            <button type="button" className="wizard-button wizard-button-primary" onClick={() => submit(work.bounds)}>
              Retry
            </button>
          </>
        )}
      </div>
    </div>
  );

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        className="home-dock-bouton"
        data-guide="globe-area"
        aria-pressed={active}
        disabled={!manager}
        onClick={() => (active ? close() : start())}
      >
        {active ? 'Cancel' : 'Draw an area'}
      </button>
      {active && !panelShown && (
        <p className="home-dock-ligne">
          {tracing && bounds && check ? (
            `${check.ok || check.size ? sizeText(check.ok ? check : check.size!) : ''}${refusal ? ` · ${refusal}` : ''}`
          ) : (
            <>
              Drag on the globe to draw an area, or{' '}
              <button type="button" className="home-lien" onClick={openEntry}>
                enter coordinates
              </button>
              . Esc cancels.
            </>
          )}
        </p>
      )}
      {panel && (hote ? createPortal(panel, hote) : panel)}
    </>
  );
}
