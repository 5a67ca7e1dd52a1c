import { useCallback, useEffect, useRef, useState } from 'react';
import {
  attachmentTypeOfMime,
  createPoiAttachment,
  deletePoiAttachment,
  discardStoredAttachment,
  listPoiAttachments,
  storeAttachmentFile,
  type Poi,
  type PoiAttachment,
} from '../../pois';
import { attachmentRemovalQuestion } from '../dialogs/deletionQuestion';
import type { Confirm } from '../dialogs/useConfirmation';

export interface PoiAttachmentsInputs {
  projectId: string;
  selectedPoiId: string | null;
  confirm?: Confirm;
  annoncer?: (texte: string) => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The selected point's attachments: listed on each selection, added, appended by drops, removed. */
export function usePoiAttachments({ projectId, selectedPoiId, confirm, annoncer }: PoiAttachmentsInputs) {
  const [attachments, setAttachments] = useState<PoiAttachment[]>([]);
  const live = useRef({ projectId, selectedPoiId, confirm, annoncer });
  live.current = { projectId, selectedPoiId, confirm, annoncer };
  // Bumped by every load and every appended attachment.
  const loads = useRef(0);

  useEffect(() => {
    const ticket = ++loads.current;
    setAttachments([]);
    if (selectedPoiId === null) return;
    listPoiAttachments(selectedPoiId).then(
      (listed) => {
        if (loads.current === ticket) {
          setAttachments(listed);
          return;
        }
        // A photo appended meanwhile keeps its place; a newer load owns the list.
        setAttachments((now) => {
          if (live.current.selectedPoiId !== selectedPoiId || now.some((a) => a.poiId !== selectedPoiId)) return now;
          const known = new Set(listed.map((a) => a.id));
          return [...listed, ...now.filter((a) => !known.has(a.id))];
        });
      },
      (error: unknown) => console.error("Couldn't list the attachments", error),
    );
  }, [selectedPoiId]);

  /** An attachment made elsewhere (a vehicle's drop photo) joins the list when its point is shown. */
  const append = useCallback((attachment: PoiAttachment) => {
    loads.current += 1;
    if (attachment.poiId !== live.current.selectedPoiId) return;
    setAttachments((now) => (now.some((a) => a.id === attachment.id) ? now : [...now, attachment]));
  }, []);

  const add = useCallback(
    async (poi: Poi, file: File) => {
      const type = attachmentTypeOfMime(file.type);
      if (type === null) return;
      const { projectId: project } = live.current;
      let stored: Awaited<ReturnType<typeof storeAttachmentFile>>;
      try {
        stored = await storeAttachmentFile(project, poi.id, file);
      } catch (error) {
        live.current.annoncer?.(`Couldn't attach ${file.name} · ${messageOf(error)}`);
        return;
      }
      try {
        const attachment = await createPoiAttachment({
          poiId: poi.id,
          type,
          originalFilename: file.name,
          projectPath: stored.projectPath,
          mimeType: file.type,
        });
        append(attachment);
      } catch (error) {
        await discardStoredAttachment(project, poi.id, stored.projectPath).catch(() => undefined);
        live.current.annoncer?.(`Couldn't attach ${file.name} · ${messageOf(error)}`);
      }
    },
    [append],
  );

  const remove = useCallback((attachment: PoiAttachment) => {
    const q = attachmentRemovalQuestion(attachment.originalFilename);
    const go = async () => {
      try {
        await deletePoiAttachment(live.current.projectId, attachment);
      } catch (error) {
        live.current.annoncer?.(`Couldn't remove ${attachment.originalFilename} · ${messageOf(error)}`);
        return;
      }
      setAttachments((now) => now.filter((a) => a.id !== attachment.id));
    };
    live.current.confirm?.(q.titre, q.message, q.libelle, () => void go());
  }, []);

  return { attachments, append, add, remove };
}
