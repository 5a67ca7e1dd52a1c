// The folders of a project's site and how its items are filed in them; no React here,
// so the points side can use it without the tree.
export {
  SITE_KINDS,
  SITE_FAMILIES,
  compareKinds,
  isSiteKind,
  siteKindInfo,
  type SiteKind,
  type SiteKindInfo,
  type SiteFamilyKey,
} from './kinds';
export { siteRefKey, parseSiteRef, countPhrase, type SiteRef } from './siteRef';
export {
  DEFAULT_FOLDER_NAME,
  type FolderFamily,
  type SiteFolder,
  type SitePlacement,
  type FolderMember,
  type FolderSnapshot,
  type SiteDive,
  type SiteFilingMap,
} from './types';
export { readSiteFolder, effectiveParent } from './folderRecord';
export { orderSiteFolders, nextFolderName } from './folderOrder';
export { canNestFolder, checkFolderPlacement, placeAmongSiblings, backPlaceParent, type SortPlacement } from './placement';
export { snapshotFolderTree, planUngroup, type UngroupPlan } from './folderTree';
export { buildSiteFiling, expandDiveRefs, type SiteFilingInput } from './filing';
export {
  listSiteFolders,
  createSiteFolder,
  renameSiteFolder,
  moveSiteFolder,
  placeSiteFolder,
  deleteFolderTree,
  restoreSiteFolder,
  type CreateFolderOptions,
} from './folderService';
export { listSitePlacements, fileSiteItems, applySitePlacements, unfileSiteItems, type DiveOptions } from './filingService';
export { ungroupSiteFolder, restoreFolderSnapshot, putSiteFolderBack } from './treeService';
