import { memo, useLayoutEffect, useRef } from 'react';
import type { CursorInfo } from '../../scene';
import { readoutText } from './readoutText';
import { createReadoutWriter } from './readoutWriter';
import './readout.css';

export const READOUT_POLL_MS = 100;

export interface CursorReadoutProps {
  sceneManager: { getCursorInfo(): CursorInfo | null } | null;
}

/**
 * Depth and position under the pointer, asked of the scene every 100 ms. React only mounts
 * the plate; the texts and the empty mark are written by the ticks themselves.
 */
export const CursorReadout = memo(function CursorReadout({ sceneManager }: CursorReadoutProps) {
  const root = useRef<HTMLDivElement>(null);

  // Before the first paint, so an empty readout never shows for a frame.
  useLayoutEffect(() => {
    const show = createReadoutWriter(root.current!);
    if (!sceneManager) {
      show(null);
      return undefined;
    }
    const tick = () => show(readoutText(sceneManager.getCursorInfo()));
    tick();
    const timer = setInterval(tick, READOUT_POLL_MS);
    return () => clearInterval(timer);
  }, [sceneManager]);

  return (
    <div className="releve" ref={root} aria-hidden="true">
      <div className="releve-plaque">
        <div className="releve-mesure">
          <span className="releve-libelle" />
          <span className="releve-chiffre" />
          <span className="releve-unite" />
        </div>
        <div className="releve-ou">
          <span className="releve-lat" />
          <span className="releve-lon" />
        </div>
      </div>
    </div>
  );
});
