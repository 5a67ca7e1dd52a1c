import { useEffect, useRef, useState } from 'react';
import { ModalDialog } from '../../shell';
import { downloadAttachment } from './attachmentDownload';
import type { PoiAttachment } from './poiAttachment';
import { useAttachmentUrl, VIEWER_READ_LIMIT_BYTES } from './useAttachmentUrl';

export interface PoiAttachmentViewerProps {
  projectId: string;
  attachment: PoiAttachment;
  onClose: () => void;
}

export const PDF_VIEW_FRAGMENT = '#toolbar=0&navpanes=0&view=FitH';

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Started from the page too: the desktop web view leaves a video with `autoplay` paused. */
function useStartAtOnce(url: string) {
  const ref = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    try {
      void ref.current?.play()?.catch(() => undefined);
    } catch {
      // a view that cannot play shows its controls, which say so
    }
  }, [url]);
  return ref;
}

function Shown({ attachment, url }: { attachment: PoiAttachment; url: string }) {
  const name = attachment.originalFilename;
  const video = useStartAtOnce(url);
  if (attachment.type === 'photo') return <img className="poi-visionneuse-image" src={url} alt={name} />;
  if (attachment.type === 'video') {
    return (
      <video
        ref={video}
        className="poi-visionneuse-video"
        src={url}
        controls
        autoPlay
        controlsList="nodownload noplaybackrate noremoteplayback"
        disablePictureInPicture
        disableRemotePlayback
      />
    );
  }
  return <iframe className="poi-visionneuse-pdf" title={name} src={`${url}${PDF_VIEW_FRAGMENT}`} />;
}

/** An attached file shown in place, with a way to save a copy elsewhere. */
export function PoiAttachmentViewer({ projectId, attachment, onClose }: PoiAttachmentViewerProps) {
  const shown = useAttachmentUrl(projectId, attachment, { limit: VIEWER_READ_LIMIT_BYTES });
  const [downloadError, setDownloadError] = useState<{ id: string; message: string } | null>(null);
  const [saving, setSaving] = useState(false);
  const download = async () => {
    setDownloadError(null);
    setSaving(true);
    try {
      await downloadAttachment(projectId, attachment);
    } catch (error) {
      setDownloadError({ id: attachment.id, message: messageOf(error) });
    } finally {
      setSaving(false);
    }
  };
  const failure = downloadError !== null && downloadError.id === attachment.id ? downloadError.message : null;
  return (
    <ModalDialog
      title={attachment.originalFilename}
      taille={attachment.type === 'video' ? 'standard' : 'large'}
      onClose={onClose}
      pied={
        <div className="poi-visionneuse-pied">
          <button type="button" className="poi-bouton" disabled={saving} onClick={() => void download()}>
            Download
          </button>
          {failure !== null && (
            <p className="poi-visionneuse-erreur" role="alert">
              Couldn't download: {failure}
            </p>
          )}
        </div>
      }
    >
      <div className="poi-visionneuse">
        {shown.state === 'loading' && <p className="poi-visionneuse-attente">Loading…</p>}
        {shown.state === 'failed' && (
          <p className="poi-visionneuse-erreur" role="alert">
            Couldn't load this file: {shown.message}
          </p>
        )}
        {shown.state === 'ready' && <Shown attachment={attachment} url={shown.url} />}
      </div>
    </ModalDialog>
  );
}
