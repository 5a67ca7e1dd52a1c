import { Icon } from '../../shell';
import type { PoiAttachment } from './poiAttachment';
import { useAttachmentUrl, VIEWER_READ_LIMIT_BYTES } from './useAttachmentUrl';

export interface PoiAttachmentTileProps {
  projectId: string;
  attachment: PoiAttachment;
  onOpen: (attachment: PoiAttachment) => void;
  onRemove: (attachment: PoiAttachment) => void;
}

function Thumbnail({ projectId, attachment }: { projectId: string; attachment: PoiAttachment }) {
  // The viewer's bound holds for the thumbnail too: a huge photo shows its icon, not the page's memory gone.
  const thumb = useAttachmentUrl(projectId, attachment, { limit: VIEWER_READ_LIMIT_BYTES });
  if (thumb.state === 'ready') return <img className="poi-tuile-vignette" src={thumb.url} alt="" />;
  if (thumb.state === 'loading') return <span className="poi-tuile-attente" aria-hidden="true" />;
  return <Icon nom="fichier" taille={20} />;
}

/** One attached file: its thumbnail or icon and its name; opens the viewer, or asks to remove it. */
export function PoiAttachmentTile({ projectId, attachment, onOpen, onRemove }: PoiAttachmentTileProps) {
  const name = attachment.originalFilename;
  return (
    <div className="poi-tuile">
      <button type="button" className="poi-tuile-ouvrir" title={`View ${name}`} onClick={() => onOpen(attachment)}>
        <span className="poi-tuile-apercu">
          {attachment.type === 'photo' ? (
            <Thumbnail projectId={projectId} attachment={attachment} />
          ) : (
            <Icon nom={attachment.type === 'video' ? 'lecture' : 'fichier'} taille={20} />
          )}
        </span>
        <span className="poi-tuile-nom">{name}</span>
      </button>
      <button type="button" className="poi-tuile-retirer" title="Remove attachment" aria-label={`Remove ${name}`} onClick={() => onRemove(attachment)}>
        <Icon nom="croix" taille={10} />
      </button>
    </div>
  );
}
