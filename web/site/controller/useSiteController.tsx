import { useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { DeleteFolderDialog } from './DeleteFolderDialog';
import { SiteController } from './siteController';
import type { SiteControllerProps } from './types';

export type SiteListProps = ReturnType<typeof listPropsOf>;

function listPropsOf(c: SiteController) {
  const { props } = c;
  return {
    siteFolders: c.folders(),
    siteFiled: c.filing(),
    choice: c.choice(),
    onSiteChoice: c.onSiteChoice,
    onItemsMove: c.onItemsMove,
    onSiteFolderCreate: c.onSiteFolderCreate,
    onSiteFolderRename: c.onSiteFolderRename,
    onSiteFolderPlace: c.onSiteFolderPlace,
    onSiteFolderUngroup: c.onSiteFolderUngroup,
    onSiteFolderDelete: c.onSiteFolderDelete,
    onItemsVisible: c.onItemsVisible,
    onItemsDelete: c.onItemsDelete,
    onItemsFrame: c.onItemsFrame,
    onItemDuplicate: c.onItemDuplicate,
    onFolderAdd: c.onFolderAdd,
    poiTargetFolder: c.poiTargetFolder(),
    onPoiTargetFolder: props.setPoiTargetFolder ? c.onPoiTargetFolder : undefined,
    siteNotice: c.siteNotice(),
    onSiteUndo: c.onSiteUndo,
    onSiteRedo: c.onSiteRedo,
  };
}

export interface SiteControllerResult {
  listProps: SiteListProps;
  dialogue: ReactNode;
  reload: () => void;
  controller: SiteController;
}

/** The state behind the site list's folders, for the project window. */
export function useSiteController(props: SiteControllerProps): SiteControllerResult {
  const [controller] = useState(() => new SiteController(props));
  controller.update(props);
  const version = useSyncExternalStore(controller.subscribe, controller.version);
  useLayoutEffect(() => controller.sync());
  useEffect(() => () => controller.dispose(), [controller]);
  // Arrivals are looked for as soon as the records change, not only on the capture's beat.
  useEffect(() => controller.tick(), [controller, props.kinds, props.pois, props.ajoutActif]);

  const { org, kinds, pois, plongees } = props;
  const listProps = useMemo(() => listPropsOf(controller), [controller, version, org?.folders, org?.choice, kinds, pois, plongees]);
  const dialog = controller.folderDialog();
  const dialogue = dialog && (
    <DeleteFolderDialog
      key={dialog.folderId}
      texts={dialog.texts}
      onDelete={(withItems) => controller.answerFolderDialog(withItems)}
      onCancel={() => controller.answerFolderDialog(null)}
    />
  );
  return { listProps, dialogue, reload: controller.reload, controller };
}
