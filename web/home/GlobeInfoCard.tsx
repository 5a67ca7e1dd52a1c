import type { CSSProperties } from 'react';
import type { ProjectRow } from '../data';
import { INFO_CARD_WIDTH, type InfoCardPlacement } from './infoCardPlacement';

export function GlobeInfoCard({ project, placement, onOpen }: { project: ProjectRow; placement: InfoCardPlacement; onOpen: () => void }) {
  const style: CSSProperties = { left: placement.left, top: placement.top, bottom: placement.bottom, width: INFO_CARD_WIDTH };
  return (
    <div className="home-fiche" data-cote={placement.cote} data-sens={placement.sens} style={style}>
      <strong className="home-fiche-nom">{project.name}</strong>
      {project.description !== '' && <p className="home-fiche-description">{project.description}</p>}
      <button type="button" className="wizard-button wizard-button-primary" onClick={onOpen}>
        Open
      </button>
    </div>
  );
}
