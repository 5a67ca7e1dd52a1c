export type AttachmentType = 'photo' | 'video' | 'document';
const ATTACHMENT_TYPES: readonly AttachmentType[] = ['photo', 'video', 'document'];

export interface PoiAttachment {
  id: string;
  poiId: string;
  type: AttachmentType;
  /** The name as picked: shown, and offered when downloading. */
  originalFilename: string;
  /** Relative to the application data folder. */
  projectPath: string;
  mimeType: string;
  createdAt: string;
}

export interface PoiAttachmentRow {
  id: string;
  poi_id: string;
  type: string;
  original_filename: string;
  project_path: string;
  mime_type: string;
  created_at: string;
}

const TYPES: Readonly<Record<string, AttachmentType>> = {
  'image/jpeg': 'photo',
  'image/png': 'photo',
  'image/webp': 'photo',
  'video/mp4': 'video',
  'video/quicktime': 'video',
  'video/webm': 'video',
  'application/pdf': 'document',
};

/** The accepted media types, for the file picker. */
export const ATTACHMENT_MIME_TYPES = Object.keys(TYPES);

export function attachmentTypeOfMime(mime: string): AttachmentType | null {
  return Object.prototype.hasOwnProperty.call(TYPES, mime) ? TYPES[mime] : null;
}

export function unsupportedMediaText(mime: string): string {
  return `Unsupported media type: ${mime === '' ? 'unknown' : mime}.`;
}

/** The trailing letters-and-digits extension of a picked name, lower-cased, else "bin". */
export function storedExtension(fileName: string): string {
  const match = /\.([A-Za-z0-9]+)$/.exec(fileName);
  return match ? match[1].toLowerCase() : 'bin';
}

/** A fresh name: nothing of the picked name reaches the disk but its checked extension. */
export const storedFileName = (extension: string) => `${crypto.randomUUID()}.${storedExtension(`.${extension}`)}`;

export function attachmentFromRow(row: PoiAttachmentRow): PoiAttachment {
  return {
    id: row.id,
    poiId: row.poi_id,
    type: ATTACHMENT_TYPES.includes(row.type as AttachmentType) ? (row.type as AttachmentType) : (attachmentTypeOfMime(row.mime_type) ?? 'document'),
    originalFilename: row.original_filename,
    projectPath: row.project_path,
    mimeType: row.mime_type,
    createdAt: row.created_at,
  };
}
