import { useEffect, useRef, useState, type Ref } from 'react';
import type { ProjectRow } from '../../data';
import { invoke } from '../../shell';
import type { HomeGlobe } from '../homeGlobe';
import { AreaSelector } from './area/AreaSelector';
import { LocateMeController, type LocateState } from './locate/LocateMeController';
import { locateTooltip } from './locate/locateTexts';

export interface GlobeDockProps {
  globe: HomeGlobe | null;
  onCreated: (project: ProjectRow) => void;
  hote: HTMLElement | null;
  onCarte: (panel: HTMLElement | null) => void;
  ref?: Ref<HTMLElement>;
}

const TID_TOOLTIP =
  "Show where GEBCO's depths come from measured surveys; elsewhere the grid is interpolated (type identifier layer)";

/** The switches at the bottom of the globe: measured areas, Locate me and the GEBCO area tool. */
export function GlobeDock({ globe, onCreated, hote, onCarte, ref }: GlobeDockProps) {
  const [tid, setTid] = useState(false);
  const [locate, setLocate] = useState<LocateState>({ busy: false, message: null });
  const [serviceHost, setServiceHost] = useState('');
  const controller = useRef<LocateMeController | null>(null);
  controller.current ??= new LocateMeController(setLocate);

  useEffect(() => () => controller.current?.dispose(), []);
  useEffect(() => {
    let live = true;
    invoke<string>('geolocation_service_host').then(
      (host) => live && setServiceHost(host),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <nav className="home-dock" ref={ref} aria-label="Globe" data-guide="globe-dock">
      <div className="home-dock-boutons">
        <button
          type="button"
          className="home-dock-bouton"
          aria-pressed={tid}
          title={TID_TOOLTIP}
          disabled={!globe}
          onClick={() => {
            setTid(!tid);
            globe?.setTidLayerVisible(!tid);
          }}
        >
          Measured areas
        </button>
        <button
          type="button"
          className="home-dock-bouton"
          title={locateTooltip(serviceHost)}
          disabled={!globe}
          onClick={() => globe && void controller.current?.press(globe)}
        >
          {locate.busy ? 'Locating…' : 'Locate me'}
        </button>
        <AreaSelector manager={globe} onCreated={onCreated} hote={hote} onCarte={onCarte} />
      </div>
      {locate.message && (
        <p className="home-dock-ligne" role="status">
          {locate.message}
        </p>
      )}
    </nav>
  );
}
