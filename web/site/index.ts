// The site of a project: its folders and filing, the list of its rows, and the add menu.
export * from './folders/index';
export { SiteTree, FRESH_MS, type SiteTreeProps, type SiteTreeHandle } from './tree/SiteTree';
export { SiteSearchField, type SiteSearchFieldProps } from './tree/SiteSearchField';
export { SiteAddMenu, type SiteAddMenuProps } from './addMenu/SiteAddMenu';
export { registerNewFolder } from './addMenu/folderCreation';
export { placeAddMenu, ADD_MENU_WIDTH, type AddMenuPlace } from './addMenu/placement';
export {
  SITE_KIND_ENTRIES,
  KIND_ADD_KEYS,
  kindDeletable,
  kindHasEye,
  kindRenamable,
  type SiteAddKey,
  type SiteKindEntry,
  type SiteItemContents,
  type SiteKindProps,
  type SiteKindField,
  type SiteTerrainRecord,
  type SiteMeasurementRecord,
} from './kinds/index';
export { buildSiteItems, siteItemCount, type ContexteStatus, type SiteHoule, type SiteItemsInput } from './rows/buildSiteItems';
export { buildSiteRows, searchWords, type SiteRowsInput, type SiteDrag } from './rows/buildSiteRows';
export { SiteRowModel } from './rows/siteRowModel';
export { expandAll, collapseAll, setShowEmptyFolders, readShowEmptyFolders } from './rows/collapseState';
export type { SitePoiFamily, SitePoiGroup } from './rows/poiFamily';
export type { SiteRow, SiteItem, SiteItems, SiteSelection } from './rows/types';
export { useVirtualRows, type VirtualRows } from './virtual/useVirtualRows';
export { useSiteController, type SiteControllerResult, type SiteListProps, type SiteControllerProps, type PoiControllerHost } from './controller/index';
