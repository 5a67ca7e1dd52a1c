export type UpdateChannel = 'stable' | 'beta';

/** What the host answers for a newer release on the channel. */
export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes: string | null;
  date: string | null;
}

export type UpdateStep =
  | { sorte: 'repos' }
  | { sorte: 'verification' }
  | { sorte: 'aJour' }
  | { sorte: 'disponible'; info: UpdateInfo }
  | { sorte: 'telechargement'; info: UpdateInfo; recu: number; total: number | null }
  | { sorte: 'pret'; info: UpdateInfo }
  | { sorte: 'installation'; info: UpdateInfo }
  | { sorte: 'erreur'; message: string; info: UpdateInfo | null };

export interface UpdateController {
  etape: UpdateStep;
  canal: UpdateChannel;
  changerCanal: (canal: UpdateChannel) => void;
  verifier: (silent?: boolean) => Promise<UpdateInfo | null>;
  telecharger: () => Promise<void>;
  installer: () => Promise<void>;
}

export type DownloadEvent =
  | { event: 'progress'; data: { downloaded: number; total: number | null } }
  | { event: 'finished' };

/** The release a step carries, if any. */
export function infoOf(step: UpdateStep): UpdateInfo | null {
  return 'info' in step ? step.info : null;
}
