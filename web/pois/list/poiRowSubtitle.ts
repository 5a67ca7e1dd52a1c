import { poiStatusLabels } from '../types/poiType';
import { dayMonthTime } from './poiDays';
import type { PoiListContext, PoiListRow } from './poiListRow';

/** "Debris · To review · 5 Mar 14:07 · Falcon · Wrecks / North", without the parts a point lacks. */
export function poiRowSubtitle(row: PoiListRow, ctx: PoiListContext): string {
  const parts = [
    row.typeId === undefined ? '' : (ctx.typesById.get(row.typeId)?.label ?? ''),
    row.poi.status === null ? '' : poiStatusLabels[row.poi.status],
    row.jour === null ? '' : dayMonthTime(row.ms),
    row.engin === null ? '' : (ctx.vehiclesById.get(row.engin)?.name ?? ''),
    row.dossierId === undefined ? '' : (ctx.folderPaths.get(row.dossierId) ?? ''),
  ];
  return parts.filter((part) => part !== '').join(' · ');
}
