import { memo, useEffect, useRef, useState } from 'react';
import type { CursorInfo } from '../../scene';
import { readoutKey, readoutText, type ReadoutText } from './readoutText';
import './readout.css';

export const READOUT_POLL_MS = 100;

export interface CursorReadoutProps {
  sceneManager: { getCursorInfo(): CursorInfo | null } | null;
}

/** Depth and position under the pointer, asked of the scene every 100 ms; redrawn only when the text changes. */
export const CursorReadout = memo(function CursorReadout({ sceneManager }: CursorReadoutProps) {
  const [text, setText] = useState<ReadoutText | null>(null);
  const shown = useRef('');

  useEffect(() => {
    if (!sceneManager) return undefined;
    const tick = () => {
      const next = readoutText(sceneManager.getCursorInfo());
      const key = readoutKey(next);
      if (key === shown.current) return;
      shown.current = key;
      setText(next);
    };
    tick();
    const timer = setInterval(tick, READOUT_POLL_MS);
    return () => clearInterval(timer);
  }, [sceneManager]);

  return (
    <div className="releve" data-vide={text ? 'non' : 'oui'} aria-hidden="true">
      {text && (
        <div className="releve-plaque">
          <div className="releve-mesure">
            <span className="releve-libelle">{text.libelle}</span>
            <span className="releve-chiffre">{text.valeur}</span>
            <span className="releve-unite">{text.unite}</span>
          </div>
          <div className="releve-ou">
            <span>{text.lignes[0]}</span>
            <span>{text.lignes[1]}</span>
          </div>
        </div>
      )}
    </div>
  );
});
