export { useSiteController, type SiteControllerResult, type SiteListProps } from './useSiteController';
export { SiteController, UNDO_DEPTH } from './siteController';
export type { SiteControllerProps, PoiControllerHost, SitePoiRecord, AjoutActifFlags } from './types';
