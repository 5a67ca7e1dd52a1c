export { useUpdateController } from './useUpdateController';
export { UpdateDialog, type UpdateDialogProps } from './UpdateDialog';
export { WhatsNewDialog, type WhatsNewDialogProps } from './WhatsNewDialog';
export { useShowWhatsNew } from './useShowWhatsNew';
export {
  parseReleaseNotes,
  cleanReleaseItem,
  getReleaseNotes,
  HIDDEN_RELEASE_HEADINGS,
  HIDDEN_RELEASE_SCOPES,
  RELEASE_NOTES_TEXT,
  type ReleaseNotesEntry,
  type ReleaseNotesSection,
} from './releaseNotes';
export {
  readUpdateChannel,
  storeUpdateChannel,
  shouldOfferUpdate,
  rememberOfferedVersion,
  localStore,
} from './updateStorage';
export { updateErrorText, formatDownloadSize, downloadFraction } from './updateTexts';
export { getAppVersion } from './updateCommands';
export { infoOf, type UpdateInfo, type UpdateStep, type UpdateController, type UpdateChannel } from './types';
