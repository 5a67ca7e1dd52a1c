/** What a finished move says, whether it came from a drag or from the folder chooser. */
export type DropDone =
  | { sorte: 'dossier-dans'; folder: string; into: string }
  | { sorte: 'dossier-avant'; folder: string; name: string }
  | { sorte: 'dossier-apres'; folder: string; name: string }
  | { sorte: 'dossier'; folder: string }
  | { sorte: 'elements-dans'; items: string; folder: string }
  | { sorte: 'elements-nouveau'; items: string }
  /** Out of folders: the one folder they came from, or null when several. */
  | { sorte: 'elements-hors'; items: string; from: string | null }
  | { sorte: 'annule' };

export function dropAnnouncement(done: DropDone): string {
  switch (done.sorte) {
    case 'dossier-dans':
      return `Moved folder ${done.folder} into ${done.into}.`;
    case 'dossier-avant':
      return `Moved folder ${done.folder} above ${done.name}.`;
    case 'dossier-apres':
      return `Moved folder ${done.folder} below ${done.name}.`;
    case 'dossier':
      return `Moved folder ${done.folder}.`;
    case 'elements-dans':
      return `Moved ${done.items} to ${done.folder}.`;
    case 'elements-nouveau':
      return `Moved ${done.items} to a new folder.`;
    case 'elements-hors':
      return done.from === null ? `Moved ${done.items} out of their folders.` : `Moved ${done.items} out of ${done.from}.`;
    case 'annule':
      return 'Move cancelled.';
  }
}

/** The live region is cleared first so that the same text twice is spoken twice. */
export const ANNOUNCE_DELAY_MS = 40;
