import { useState } from 'react';
import { AnchoredMenu, Icon, MenuItem } from '../../shell';
import { countPhrase, type SiteRef } from '../folders/siteRef';
import { kindsTitle, type SiteNotice } from './bulkTexts';

export interface SiteBulkBarProps {
  refs: readonly SiteRef[];
  allHidden: boolean;
  notice: SiteNotice | null;
  onClear: () => void;
  /** Opens the folder chooser under the bar's button. */
  onMove?: (button: HTMLElement) => void;
  onVisible?: (visible: boolean) => void;
  onFrame?: () => void;
  onDelete?: () => void;
}

/** The bar over the list for a choice that is not all points. */
export function SiteBulkBar({ refs, allHidden, notice, onClear, onMove, onVisible, onFrame, onDelete }: SiteBulkBarProps) {
  const [more, setMore] = useState<HTMLButtonElement | null>(null);
  const [moreButton, setMoreButton] = useState<HTMLButtonElement | null>(null);
  const chosen = refs.length >= 2;
  return (
    <div
      className="site-lot"
      role="toolbar"
      aria-label="Selection"
      onKeyDown={(event) => {
        if (event.key === 'Escape' && chosen) {
          event.preventDefault();
          event.stopPropagation();
          onClear();
        }
      }}
    >
      {chosen && (
        <>
          <span className="site-lot-compte" title={kindsTitle(refs)}>
            {refs.length} selected
          </span>
          <button type="button" className="site-lot-bouton" aria-label="Clear the selection" title="Clear the selection (Esc)" onClick={onClear}>
            <Icon nom="croix" taille={11} />
          </button>
          <span className="site-lot-espace" />
          {onMove && (
            <button type="button" className="site-lot-bouton" title={`Put the ${countPhrase(refs)} in a folder`} onClick={(event) => onMove(event.currentTarget)}>
              Move to
            </button>
          )}
          {onVisible && (
            <button type="button" className="site-lot-bouton" onClick={() => onVisible(allHidden)}>
              {allHidden ? 'Show' : 'Hide'}
            </button>
          )}
          {(onFrame || onDelete) && (
            <button ref={setMoreButton} type="button" className="site-lot-bouton" aria-label="More actions" title="More actions" onClick={() => setMore(more ? null : moreButton)}>
              <Icon nom="chevron-bas" taille={11} />
            </button>
          )}
          {more && (
            <AnchoredMenu ancre={more} onClose={() => setMore(null)} titre="More actions">
              {onFrame && (
                <MenuItem touche="F" onClick={() => (setMore(null), onFrame())}>
                  Frame all
                </MenuItem>
              )}
              {onDelete && (
                <MenuItem touche="Del" danger onClick={() => (setMore(null), onDelete())}>
                  {`Delete ${countPhrase(refs)}…`}
                </MenuItem>
              )}
            </AnchoredMenu>
          )}
        </>
      )}
      {notice && (
        <span className="site-lot-avis" role="status">
          {notice.texte}
          {notice.onUndo && (
            <button type="button" className="site-lien" onClick={notice.onUndo}>
              Undo
            </button>
          )}
        </span>
      )}
    </div>
  );
}
