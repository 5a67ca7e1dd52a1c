import { useState } from 'react';
import { AnchoredMenu, Icon, MenuItem, MenuSeparator, SubMenu } from '../../shell';
import type { SiteFolder } from '../../site/folders/index';
import type { PoiExportFormat } from '../export/poiExportFile';
import type { Poi, PoiChange, PoiStatus } from '../store/poiRecord';
import { POI_STATUS_ORDER, poiStatusLabels, type PoiType } from '../types/poiType';
import { poiTypeKeys } from '../types/typeOrder';
import { PoiMovePopover } from './PoiMovePopover';
import { EXPORT_FORMATS } from './PoiListToolbar';
import { PoiTagPopover } from './PoiTagPopover';
import './bars.css';

export interface PoiBulkNotice {
  texte: string;
  onUndo?: () => void;
}

export interface PoiBulkBarProps {
  /** The chosen points, in choice order. */
  chosen: readonly Poi[];
  /** Sorted. */
  types: readonly PoiType[];
  folders: readonly SiteFolder[];
  allTags: readonly string[];
  /** The latest notice while it shows. */
  notice: PoiBulkNotice | null;
  onClear: () => void;
  onChange?: (ids: string[], change: PoiChange) => void;
  onFolderCreate?: (name: string, ids: string[]) => void;
  onEditTypes?: () => void;
  onFrame?: (ids: string[]) => void;
  onExport?: (ids: string[], format: PoiExportFormat) => void;
  onDelete?: (ids: string[]) => void;
}

const pointsPhrase = (n: number) => `${n} ${n === 1 ? 'point' : 'points'}`;
type Open = 'move' | 'type' | 'tag' | 'more';

/** The bar under the list for two or more chosen points, with the latest notice and its Undo. */
export function PoiBulkBar({ chosen, types, folders, allTags, notice, onClear, onChange, onFolderCreate, onEditTypes, onFrame, onExport, onDelete }: PoiBulkBarProps) {
  const [open, setOpen] = useState<{ which: Open; button: HTMLElement } | null>(null);
  const ids = chosen.map((p) => p.id);
  const several = chosen.length >= 2;
  if (!several && !notice) return null;
  const toggle = (which: Open) => (event: React.MouseEvent<HTMLButtonElement>) =>
    setOpen(open?.which === which ? null : { which, button: event.currentTarget });
  const close = () => setOpen(null);
  const run = (then: () => void) => () => {
    close();
    then();
  };
  const change = (c: PoiChange) => onChange?.(ids, c);
  const allHave = (test: (p: Poi) => boolean) => chosen.length > 0 && chosen.every(test);
  const unarchived = types.filter((t) => !t.archived);
  const keys = poiTypeKeys(types);
  const allVisible = allHave((p) => p.visible);
  const button = (which: Open, label: string, title: string) => (
    <button type="button" className="site-lot-bouton" title={title} aria-haspopup="true" aria-expanded={open?.which === which} onClick={toggle(which)}>
      {label}
    </button>
  );
  return (
    <div
      className="site-lot poi-lot"
      role="toolbar"
      aria-label="Selected points"
      onKeyDown={(event) => {
        if (event.key === 'Escape' && several) {
          event.preventDefault();
          event.stopPropagation();
          onClear();
        }
      }}
    >
      {several && (
        <>
          <span className="site-lot-compte">{chosen.length} selected</span>
          <button type="button" className="site-lot-bouton" aria-label="Clear the selection" title="Clear the selection (Esc)" onClick={onClear}>
            <Icon nom="croix" taille={11} />
          </button>
          <span className="site-lot-espace" />
          {onChange && (
            <>
              {button('move', 'Move to', 'Put them in a folder')}
              {button('type', 'Type', 'Set their type (keys 1–9)')}
              {button('tag', 'Tag', 'Add or remove a tag')}
              <button type="button" className="site-lot-bouton" onClick={() => change({ visible: !allVisible })}>
                {allVisible ? 'Hide' : 'Show'}
              </button>
            </>
          )}
          <button type="button" className="site-lot-bouton" aria-label="More actions" title="More actions" aria-haspopup="true" aria-expanded={open?.which === 'more'} onClick={toggle('more')}>
            <Icon nom="chevron-bas" taille={11} />
          </button>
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
      {several && open?.which === 'move' && (
        <PoiMovePopover
          ancre={open.button}
          onClose={close}
          chosen={chosen}
          folders={folders}
          onMove={(folderId) => change({ folderId })}
          onCreate={onFolderCreate ? (name) => onFolderCreate(name, ids) : undefined}
        />
      )}
      {several && open?.which === 'type' && (
        <AnchoredMenu ancre={open.button} onClose={close} titre="Set the type" largeur={240} vers="haut">
          {unarchived.length === 0 && <MenuItem disabled>No point types yet</MenuItem>}
          {unarchived.map((t) => {
            const key = keys.get(t.id);
            return (
              <MenuItem key={t.id} touche={key ? String(key) : '–'} coche={allHave((p) => p.typeId === t.id)} onClick={run(() => change({ typeId: t.id }))}>
                <span className="poi-barre-point" style={{ background: t.color }} aria-hidden="true" />
                <span className="poi-barre-code">{t.code}</span>
                {t.label}
              </MenuItem>
            );
          })}
          <MenuItem touche="0" coche={allHave((p) => p.typeId === null)} onClick={run(() => change({ typeId: null }))}>
            No type
          </MenuItem>
          {onEditTypes && (
            <>
              <MenuSeparator />
              <MenuItem onClick={run(onEditTypes)}>Point types…</MenuItem>
            </>
          )}
        </AnchoredMenu>
      )}
      {several && open?.which === 'tag' && (
        <PoiTagPopover
          ancre={open.button}
          onClose={close}
          chosen={chosen}
          allTags={allTags}
          onAdd={(tag) => change({ addTags: [tag] })}
          onRemove={(tag) => change({ removeTags: [tag] })}
        />
      )}
      {several && open?.which === 'more' && (
        <AnchoredMenu ancre={open.button} onClose={close} titre="More actions" largeur={232} vers="haut">
          {onChange && (
            <SubMenu libelle="Status">
              {[...POI_STATUS_ORDER, null].map((s: PoiStatus | null) => (
                <MenuItem key={s ?? 'none'} retrait coche={allHave((p) => p.status === s)} onClick={run(() => change({ status: s }))}>
                  {poiStatusLabels[s ?? 'none']}
                </MenuItem>
              ))}
            </SubMenu>
          )}
          {onFrame && (
            <MenuItem touche="F" onClick={run(() => onFrame(ids))}>
              Frame
            </MenuItem>
          )}
          {onExport && (
            <SubMenu libelle="Export">
              {EXPORT_FORMATS.map(({ format, label }) => (
                <MenuItem key={format} retrait onClick={run(() => onExport(ids, format))}>
                  {label}
                </MenuItem>
              ))}
            </SubMenu>
          )}
          {onDelete && (
            <MenuItem danger onClick={run(() => onDelete(ids))}>
              {`Delete ${pointsPhrase(chosen.length)}…`}
            </MenuItem>
          )}
        </AnchoredMenu>
      )}
    </div>
  );
}
