import { useState } from 'react';
import { AnchoredMenu, Icon, MenuButton, MenuItem, MenuSeparator, MenuTitle, SubMenu } from '../../shell';
import { nextFolderName } from '../../site/folders/index';
import { exportGroupsOf } from '../export/exportGroups';
import type { PoiExportFormat } from '../export/poiExportFile';
import type { PoiExportGroup } from '../export/poiKml';
import { groupByButtonText, POI_SORTS, poiGroupByLabels, poiSortLabels, SITE_POI_GROUP_BYS } from '../list/poiListLabels';
import type { PoiListApi } from '../list/usePoiList';
import { chipsOf } from './chipLabels';
import { PoiFilterPopover } from './PoiFilterPopover';
import './bars.css';

export type PoiToolbarList = Pick<
  PoiListApi,
  'vue' | 'setVue' | 'pastilles' | 'setPastilles' | 'aReviser' | 'etiquettes' | 'types' | 'vehicles' | 'tousRetenus' | 'poisById' | 'ctx' | 'groupes'
>;

export interface PoiListToolbarProps {
  liste: PoiToolbarList;
  /** Handed the first free top-level folder name. */
  onNewFolder?: (name: string) => void;
  onEditTypes?: () => void;
  onExport?: (ids: readonly string[], format: PoiExportFormat, groups: readonly PoiExportGroup[]) => void;
  /** Far points drawn as one disc in 3D. */
  clustering?: { on: boolean; onChange: (on: boolean) => void };
}

export const EXPORT_FORMATS: readonly { format: PoiExportFormat; label: string }[] = [
  { format: 'csv', label: 'CSV…' },
  { format: 'kml', label: 'KML…' },
  { format: 'geojson', label: 'GeoJSON…' },
];

/** The strip over the points: grouping and sorting, the filter chips and the points to review. */
export function PoiListToolbar({ liste, onNewFolder, onEditTypes, onExport, clustering }: PoiListToolbarProps) {
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const [filter, setFilter] = useState<HTMLElement | null>(null);
  const { vue, setVue, pastilles, setPastilles, types } = liste;
  // The site list shows folders as its own rows: a stored folder grouping reads as by day.
  const groupBy = vue.groupBy === 'folder' ? 'day' : vue.groupBy;
  const groupBys = SITE_POI_GROUP_BYS.filter((g) => g !== 'type' || types.length > 0 || groupBy === 'type');
  const chips = chipsOf(pastilles, types, liste.vehicles);
  const close = (then?: () => void) => () => {
    setMenu(null);
    then?.();
  };
  return (
    <div className="poi-outils">
      <div className="poi-outils-ligne">
        <MenuButton libelle={groupByButtonText(groupBy)} titre="Group and sort the points" ouvert={menu !== null} onOuvrir={(b) => setMenu(menu ? null : b)} />
        <button
          type="button"
          className="site-outil"
          title="Show only some points, in the list and in 3D"
          aria-haspopup="true"
          aria-expanded={filter !== null}
          onClick={(event) => setFilter(filter ? null : event.currentTarget)}
        >
          Filter
          <Icon nom="chevron-bas" taille={12} />
        </button>
        {liste.aReviser > 0 && (
          <button
            type="button"
            className="site-outil"
            title="Show only the points to review"
            onClick={() => {
              if (!pastilles.statuses.includes('review')) setPastilles({ ...pastilles, statuses: [...pastilles.statuses, 'review'] });
            }}
          >
            {liste.aReviser} to review
          </button>
        )}
      </div>
      {chips.length > 0 && (
        <div className="poi-pastilles">
          <span className="poi-pastilles-liste" role="list" aria-label="Filters">
            {chips.map((chip) => (
              <span key={`${chip.kind}:${chip.value}`} className="poi-pastille" role="listitem">
                {chip.label}
                <button
                  type="button"
                  className="poi-pastille-retirer"
                  aria-label={`Remove ${chip.label}`}
                  title="Remove"
                  onClick={() => setPastilles({ ...pastilles, [chip.kind]: (pastilles[chip.kind] as readonly string[]).filter((v) => v !== chip.value) })}
                >
                  <Icon nom="croix" taille={9} />
                </button>
              </span>
            ))}
          </span>
          <button type="button" className="site-lien" onClick={() => setPastilles({ typeIds: [], statuses: [], tags: [], vehicleIds: [] })}>
            Clear
          </button>
        </div>
      )}
      {menu && (
        <AnchoredMenu ancre={menu} onClose={() => setMenu(null)} titre="Group and sort" largeur={272}>
          <MenuTitle>Group by</MenuTitle>
          {groupBys.map((g) => (
            <MenuItem key={g} coche={g === groupBy} onClick={close(() => setVue({ ...vue, groupBy: g }))}>
              {poiGroupByLabels[g]}
            </MenuItem>
          ))}
          <MenuTitle>Sort</MenuTitle>
          {POI_SORTS.map((s) => (
            <MenuItem key={s} coche={s === vue.sort} onClick={close(() => setVue({ ...vue, sort: s }))}>
              {poiSortLabels[s]}
            </MenuItem>
          ))}
          {(onNewFolder || onEditTypes || onExport || clustering) && <MenuSeparator />}
          {onNewFolder && <MenuItem onClick={close(() => onNewFolder(nextFolderName(liste.ctx.folders, null)))}>New folder</MenuItem>}
          {onEditTypes && <MenuItem onClick={close(onEditTypes)}>Point types…</MenuItem>}
          {onExport && (
            <SubMenu libelle="Export this view">
              {EXPORT_FORMATS.map(({ format, label }) => (
                <MenuItem
                  key={format}
                  retrait
                  onClick={close(() => {
                    const ids = liste.tousRetenus;
                    onExport(ids, format, exportGroupsOf(ids, liste.poisById, liste.ctx, liste.groupes));
                  })}
                >
                  {label}
                </MenuItem>
              ))}
            </SubMenu>
          )}
          {clustering && (
            <MenuItem coche={clustering.on} titre="Far away, close points become one disc with their count" onClick={close(() => clustering.onChange(!clustering.on))}>
              Group far points in 3D
            </MenuItem>
          )}
        </AnchoredMenu>
      )}
      {filter && (
        <PoiFilterPopover
          ancre={filter}
          onClose={() => setFilter(null)}
          chips={pastilles}
          onChips={setPastilles}
          types={types}
          vehicles={liste.vehicles}
          tags={liste.etiquettes}
        />
      )}
    </div>
  );
}
