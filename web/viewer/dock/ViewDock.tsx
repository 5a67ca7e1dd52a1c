import { Fragment, useCallback, useState, type ReactNode } from 'react';
import { Popover } from '../../shell';
import type { LightingSettings } from '../lighting';
import { LightingControls } from '../lighting/LightingControls';
import { DockIcon, type DockIconName } from './dockIcons';
import './dock.css';

export interface DockToggle {
  actif: boolean;
  onBasculer: () => void;
}

export interface ViewDockProps {
  onCadrer: () => void;
  onVueDessus: () => void;
  onNordEnHaut: () => void;
  onReinitialiser: () => void;
  /** Each button below shows only once the viewer gives its handler. */
  mesure?: DockToggle;
  pointDInteret?: DockToggle;
  eclairage?: LightingSettings;
  onEclairage?: (changed: Partial<LightingSettings>) => void;
  realiste?: DockToggle;
  colonne?: DockToggle;
}

interface DockButtonProps {
  icone: DockIconName;
  libelle: string;
  titre?: string;
  guide?: string;
  presse?: boolean;
  raccourci?: string;
  onClick: () => void;
}

function DockButton({ icone, libelle, titre = libelle, guide, presse, raccourci, onClick }: DockButtonProps) {
  return (
    <button
      type="button"
      className="dock-bouton"
      aria-label={libelle}
      title={titre}
      aria-pressed={presse}
      aria-keyshortcuts={raccourci}
      data-guide={guide}
      onClick={onClick}
    >
      <DockIcon nom={icone} />
    </button>
  );
}

/** The quick tools at the bottom of the view: camera moves, marking tools and the view's look. */
export function ViewDock(props: ViewDockProps) {
  const { mesure, pointDInteret, eclairage, onEclairage, realiste, colonne } = props;
  const [dock, setDock] = useState<HTMLDivElement | null>(null);
  const [lightingButton, setLightingButton] = useState<HTMLButtonElement | null>(null);
  const [lightingOpen, setLightingOpen] = useState(false);
  const closeLighting = useCallback(() => setLightingOpen(false), []);
  const lightingShown = eclairage !== undefined && onEclairage !== undefined;

  const groups: { nom: string; boutons: ReactNode[] }[] = [
    {
      nom: 'Camera',
      boutons: [
        <DockButton key="cadrer" icone="cadrer" libelle="Fit terrain in view" onClick={props.onCadrer} />,
        <DockButton key="dessus" icone="dessus" libelle="Top view" onClick={props.onVueDessus} />,
        <DockButton key="nord" icone="nord" libelle="North up" onClick={props.onNordEnHaut} />,
        <DockButton key="reinit" icone="reinitialiser" libelle="Reset view" onClick={props.onReinitialiser} />,
      ],
    },
    {
      nom: 'Mark and measure',
      boutons: [
        mesure && (
          <DockButton
            key="mesure"
            icone="regle"
            libelle="Measure"
            titre="Measure  (M)"
            raccourci="M"
            presse={mesure.actif}
            onClick={mesure.onBasculer}
          />
        ),
        pointDInteret && (
          <DockButton
            key="poi"
            icone="epingle"
            libelle="Place a point of interest"
            titre="Place a point of interest  (P)"
            raccourci="P"
            presse={pointDInteret.actif}
            onClick={pointDInteret.onBasculer}
          />
        ),
      ].filter(Boolean),
    },
    {
      nom: 'View',
      boutons: [
        lightingShown && (
          <button
            key="eclairage"
            ref={setLightingButton}
            type="button"
            className="dock-bouton"
            aria-label="Lighting"
            title="Lighting"
            aria-expanded={lightingOpen}
            aria-haspopup="dialog"
            data-guide="dock-lighting"
            onClick={() => setLightingOpen((open) => !open)}
          >
            <DockIcon nom="soleil" />
          </button>
        ),
        realiste && (
          <DockButton
            key="realiste"
            icone="abysse"
            libelle={realiste.actif ? 'Back to the map view' : 'Realistic view'}
            titre={realiste.actif ? 'Back to the map view' : 'Realistic view — water, lamps and depth colour'}
            guide="dock-realiste"
            presse={realiste.actif}
            onClick={realiste.onBasculer}
          />
        ),
        colonne && (
          <button
            key="colonne"
            type="button"
            className="dock-bouton"
            aria-label="Water column"
            title="Water column: vessel and vehicles by depth  (C)"
            aria-pressed={colonne.actif}
            aria-controls="water-column-panel"
            aria-keyshortcuts="C"
            data-guide="dock-colonne"
            onClick={colonne.onBasculer}
          >
            <DockIcon nom="colonne" />
          </button>
        ),
      ].filter(Boolean),
    },
  ].filter((group) => group.boutons.length > 0);

  return (
    <div ref={setDock} className="dock" data-guide="dock" role="group" aria-label="Quick tools">
      {groups.map((group, i) => (
        <Fragment key={group.nom}>
          {i > 0 && <span className="dock-separateur" aria-hidden="true" />}
          <div className="dock-groupe" role="group" aria-label={group.nom}>
            {group.boutons}
          </div>
        </Fragment>
      ))}
      {lightingShown && lightingOpen && (
        <Popover titre="Lighting" ancre={lightingButton} centrerSur={dock} onClose={closeLighting}>
          <LightingControls lighting={eclairage} onChange={onEclairage} />
        </Popover>
      )}
    </div>
  );
}
