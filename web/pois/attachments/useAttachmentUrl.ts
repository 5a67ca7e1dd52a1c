import { useEffect, useState } from 'react';
import { fileSize } from '../../data';
import { ATTACHMENT_OUTSIDE_ITS_FOLDER, pathInsideItsFolder, readAttachmentBytes } from './attachmentStore';
import type { PoiAttachment } from './poiAttachment';

/** Reading more would hold the file twice over, in the host and the page. */
export const VIEWER_READ_LIMIT_BYTES = 1024 ** 3;
export const TOO_LARGE_TEXT = 'it is larger than 1 GiB; use Download to open it elsewhere.';

export type AttachmentUrl = { state: 'loading' } | { state: 'ready'; url: string } | { state: 'failed'; message: string };

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The stored bytes as an object URL. The URL is revoked when the attachment changes or the view
 * goes, and a read that ends after that is dropped.
 */
export function useAttachmentUrl(projectId: string, attachment: PoiAttachment | null, options: { limit?: number } = {}): AttachmentUrl {
  const limit = options.limit;
  const [result, setResult] = useState<{ id: string; url: AttachmentUrl } | null>(null);
  const id = attachment?.id ?? null;
  useEffect(() => {
    if (!attachment) return undefined;
    let current = true;
    let url: string | null = null;
    const load = async () => {
      if (!pathInsideItsFolder(projectId, attachment)) throw new Error(ATTACHMENT_OUTSIDE_ITS_FOLDER);
      if (limit !== undefined && (await fileSize(attachment.projectPath)) > limit) throw new Error(TOO_LARGE_TEXT);
      if (!current) return;
      const bytes = await readAttachmentBytes(projectId, attachment);
      if (!current) return;
      url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: attachment.mimeType }));
      setResult({ id: attachment.id, url: { state: 'ready', url } });
    };
    setResult({ id: attachment.id, url: { state: 'loading' } });
    load().catch((error: unknown) => {
      if (current) setResult({ id: attachment.id, url: { state: 'failed', message: messageOf(error) } });
    });
    return () => {
      current = false;
      if (url !== null) URL.revokeObjectURL(url);
    };
    // The attachment's id names its stored file.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [projectId, id, limit]);
  return result !== null && result.id === id ? result.url : { state: 'loading' };
}
