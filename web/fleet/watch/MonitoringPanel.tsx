import { useEffect, useRef, useState, type ReactNode } from 'react';
import { formatElapsed, Icon } from '../../shell';
import { fixLineText, fixSourceLabel, isNoFix, NO_DEPTH_TEXT, noFixText, positionAgeMs } from '../fixAge';
import {
  destinationFigures,
  nearestVessel,
  silentEntries,
  WATCH_CLOCK_MS,
  WATCH_REFRESH_MS,
  watchedEntry,
  NO_SPEED_TEXT,
  type LocalOf,
  type WatchChoice,
  type WatchEntry,
  type WatchPlace,
  type WatchTarget,
} from './watchFigures';
import {
  altitudeText,
  depthRelationText,
  depthRelationTitle,
  depthText,
  threeDigitDegrees,
  timeToGoText,
  timeToGoTitle,
  watchDistanceText,
  watchSpeedText,
} from './watchTexts';
import { DestinationMenu, MarkMenu, VehicleMenu, type MarkWhere } from './WatchMenus';
import './monitoringPanel.css';

export interface MonitoringPanelProps {
  /** The vehicles with a state in the scene, read at every refresh. */
  engins: () => readonly WatchEntry[];
  vehiculeSuivi: string | null;
  onSuivre: (id: string) => void;
  cible: WatchTarget | null;
  onCible: (cible: WatchChoice | null) => void;
  pois: readonly WatchPlace[];
  modelInstances: readonly WatchPlace[];
  local: LocalOf;
  onFermer: () => void;
  onPresence: (present: boolean) => void;
  /** The water column shows depth and altitude itself. */
  colonneMontree?: boolean;
  /** Without it there is no way to mark, so no pin button. */
  onMarquerPoint?: (where: MarkWhere) => void;
  enregistrementDepuisMs: number | null;
}

export const HIDE_WATCH_TITLE = 'Hide (Live ROV → View → Mission watch brings it back)';

type Menu = 'engin' | 'marque' | 'cible' | null;

interface FigureProps {
  libelle: string;
  children: ReactNode;
  titre?: string;
  alerte?: boolean;
  className?: string;
}

function Figure({ libelle, children, titre, alerte, className }: FigureProps) {
  return (
    <div className={className ? `veille-mesure ${className}` : 'veille-mesure'} title={titre} data-alerte={alerte ? 'oui' : undefined}>
      <span className="veille-libelle">{libelle}</span>
      <span className="veille-valeur">{children}</span>
    </div>
  );
}

/** The strip along the bottom of the view that keeps one vehicle's essentials in sight. */
export function MonitoringPanel(props: MonitoringPanelProps) {
  const { engins, onPresence, enregistrementDepuisMs } = props;
  const [entries, setEntries] = useState<readonly WatchEntry[]>(() => engins());
  const [now, setNow] = useState(() => Date.now());
  const [menu, setMenu] = useState<Menu>(null);
  const chooser = useRef<HTMLButtonElement>(null);
  const pin = useRef<HTMLButtonElement>(null);
  const destination = useRef<HTMLButtonElement>(null);

  const read = useRef(engins);
  read.current = engins;
  useEffect(() => {
    const refresh = () => {
      setEntries(read.current());
      setNow(Date.now());
    };
    refresh();
    const timer = setInterval(refresh, WATCH_REFRESH_MS);
    return () => clearInterval(timer);
  }, []);

  // The recording clock ticks on its own second.
  const [clock, setClock] = useState(() => Date.now());
  useEffect(() => {
    if (enregistrementDepuisMs === null) return;
    setClock(Date.now());
    const timer = setInterval(() => setClock(Date.now()), WATCH_CLOCK_MS);
    return () => clearInterval(timer);
  }, [enregistrementDepuisMs]);

  const present = entries.length > 0;
  const presence = useRef(onPresence);
  presence.current = onPresence;
  useEffect(() => {
    presence.current(present);
  }, [present]);
  useEffect(() => () => presence.current(false), []);

  const watched = watchedEntry(entries, props.vehiculeSuivi);
  if (!watched) return null;

  const { config, etat } = watched;
  const ageMs = positionAgeMs(etat, now);
  const lost = isNoFix(ageMs);
  const silent = silentEntries(entries, now);
  const silentOthers = silent.filter(({ entry }) => entry.config.id !== config.id);
  const ages = new Map(silent.map(({ entry, ageMs: age }) => [entry.config.id, age]));
  const chooserTitle = [`Which vehicle to watch · ${config.name}`, ...silentOthers.map(({ entry, ageMs: age }) => `${entry.config.name}: ${noFixText(age)}`)].join(' · ');
  const sourceLabel = fixSourceLabel(etat.source);
  const fixLine = fixLineText(ageMs);

  const dest = destinationFigures(watched, props.cible, { entries, pois: props.pois, modelInstances: props.modelInstances, local: props.local });
  const watchedDepth = etat.hasDepth ? etat.depth : null;
  const vessel = nearestVessel(entries, watched);
  const speed = watchSpeedText(etat.speedKn);
  const altitude = watched.altitude !== null && etat.hasDepth ? altitudeText(watched.altitude) : null;
  const replay = etat.source === 'replay';

  const destinationParts: ReactNode[] = [];
  if (dest) {
    destinationParts.push(<span key="d">{`${watchDistanceText(dest.distanceM)} · ${threeDigitDegrees(dest.bearingDeg)}`}</span>);
    if (dest.timeToGoS !== null) {
      destinationParts.push(
        <span key="t" className="veille-eta" title={timeToGoTitle(dest.timeToGoS, now, replay)}>
          {` · ${timeToGoText(dest.timeToGoS)}`}
        </span>,
      );
    }
    if (dest.depthM !== null) {
      destinationParts.push(
        <span key="p" className="veille-relation" title={depthRelationTitle(dest.depthM)}>
          {` · ${depthRelationText(watchedDepth, dest.depthM)}`}
        </span>,
      );
    }
  }

  const toggle = (which: Menu) => setMenu((open) => (open === which ? null : which));
  const close = () => setMenu(null);

  return (
    <div className="veille" role="region" aria-label="Mission watch" data-alerte={lost ? 'oui' : undefined}>
      <div className="veille-tete">
        <button
          ref={chooser}
          type="button"
          className="veille-choix"
          title={chooserTitle}
          aria-haspopup="menu"
          aria-expanded={menu === 'engin'}
          onClick={() => toggle('engin')}
        >
          <span className="veille-pastille" style={{ background: config.color }} aria-hidden="true" />
          <span className="veille-nom">{config.name}</span>
          {sourceLabel !== 'Demo' && <span className="veille-source">{sourceLabel}</span>}
          {silentOthers.length > 0 && <span className="veille-silence" aria-hidden="true" />}
          <Icon nom="chevron-bas" taille={10} />
        </button>
        {fixLine && <span className="veille-fix">{fixLine}</span>}
      </div>
      {props.onMarquerPoint && (
        <button
          ref={pin}
          type="button"
          className="veille-bouton"
          title="O on the seabed · I at the vehicle"
          aria-label={`Mark a point from ${config.name}`}
          aria-haspopup="menu"
          aria-expanded={menu === 'marque'}
          onClick={() => toggle('marque')}
        >
          <Icon nom="epingle" taille={14} />
        </button>
      )}
      <div className="veille-mesures">
        {!props.colonneMontree && (
          <>
            <Figure libelle="Depth" titre={watchedDepth === null ? NO_DEPTH_TEXT : undefined}>
              {watchedDepth === null ? '—' : depthText(watchedDepth)}
            </Figure>
            <Figure libelle="Altitude" titre={watchedDepth === null ? NO_DEPTH_TEXT : undefined} alerte={altitude?.alerte}>
              {altitude ? altitude.text : '—'}
            </Figure>
          </>
        )}
        <Figure libelle="Heading">{threeDigitDegrees(etat.headingDeg)}</Figure>
        <Figure libelle="Speed" titre={speed === null ? NO_SPEED_TEXT : undefined}>
          {speed ?? '—'}
        </Figure>
        <div className="veille-mesure veille-cible">
          <span className="veille-libelle">To</span>
          <span className="veille-valeur">
            <button
              ref={destination}
              type="button"
              className="veille-cible-choix"
              title="Destination"
              aria-haspopup="menu"
              aria-expanded={menu === 'cible'}
              onClick={() => toggle('cible')}
            >
              {dest?.nom ?? '—'}
              <Icon nom="chevron-bas" taille={10} />
            </button>
            {destinationParts}
          </span>
        </div>
        {vessel && (
          <Figure
            className="veille-navire"
            libelle="Vessel"
            titre={`${vessel.nom} · ${watchDistanceText(vessel.distanceM)} · ${threeDigitDegrees(vessel.bearingDeg)}`}
          >
            {props.colonneMontree
              ? threeDigitDegrees(vessel.bearingDeg)
              : `${vessel.nom} ${watchDistanceText(vessel.distanceM)} · ${threeDigitDegrees(vessel.bearingDeg)}`}
          </Figure>
        )}
      </div>
      {enregistrementDepuisMs !== null && (
        <span className="veille-rec" title="A dive is recording">
          <span className="veille-rec-point" aria-hidden="true" />
          REC {formatElapsed(clock - enregistrementDepuisMs)}
        </span>
      )}
      <button type="button" className="veille-fermer" aria-label="Hide the mission watch" title={HIDE_WATCH_TITLE} onClick={props.onFermer}>
        <Icon nom="croix" taille={12} />
      </button>
      {menu === 'engin' && chooser.current && (
        <VehicleMenu ancre={chooser.current} onClose={close} entries={entries} ages={ages} watchedId={config.id} onSuivre={props.onSuivre} />
      )}
      {menu === 'marque' && pin.current && props.onMarquerPoint && <MarkMenu ancre={pin.current} onClose={close} onMark={props.onMarquerPoint} />}
      {menu === 'cible' && destination.current && (
        <DestinationMenu
          ancre={destination.current}
          onClose={close}
          cible={props.cible}
          pois={props.pois}
          modelInstances={props.modelInstances}
          entries={entries}
          onCible={props.onCible}
        />
      )}
    </div>
  );
}
