import { useCallback, useReducer, useState } from 'react';
import type { SceneManager } from '../scene';
import { ViewDock, type DockToggle } from './dock/ViewDock';
import type { LightingSettings } from './lighting';
import { CursorReadout } from './readout/CursorReadout';
import { ToolHint } from './readout/ToolHint';
import type { ArmedTool } from './readout/toolHintText';
import './layout/bottomRow.css';

export interface ViewerChromeProps {
  scene: SceneManager | null;
  /** The viewer's current lighting; the change handler updates it. */
  eclairage: { readonly current: LightingSettings };
  onEclairage: (changed: Partial<LightingSettings>) => void;
  arme?: ArmedTool | null;
  onAnnulerOutil?: () => void;
  mesure?: DockToggle;
  /** Point placing, once the window's point tools are here. */
  pointDInteret?: DockToggle;
}

const noop = () => undefined;

/** The viewport's bottom row: cursor readout, tool hint and dock. */
export function ViewerChrome({ scene, eclairage, onEclairage, arme = null, onAnnulerOutil = noop, mesure, pointDInteret }: ViewerChromeProps) {
  // The lighting lives in the viewer's ref; a change only needs this row redrawn.
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const [realiste, setRealiste] = useState(false);
  const changeLighting = useCallback(
    (changed: Partial<LightingSettings>) => {
      onEclairage(changed);
      redraw();
    },
    [onEclairage],
  );

  return (
    <>
      <CursorReadout sceneManager={scene} />
      <ToolHint arme={arme} onAnnuler={onAnnulerOutil} />
      <ViewDock
        onCadrer={() => scene?.fitAll()}
        onVueDessus={() => scene?.topView()}
        onNordEnHaut={() => scene?.northUpView()}
        onReinitialiser={() => scene?.resetView()}
        mesure={mesure}
        pointDInteret={pointDInteret}
        eclairage={eclairage.current}
        onEclairage={changeLighting}
        realiste={
          scene
            ? {
                actif: realiste,
                onBasculer: () => {
                  scene.setAbysse(!realiste);
                  setRealiste(!realiste);
                },
              }
            : undefined
        }
      />
    </>
  );
}
