import { Channel, getVersion, invoke } from '../shell/bridge';
import type { DownloadEvent, UpdateChannel, UpdateInfo } from './types';

export const checkForUpdate = (channel: UpdateChannel) => invoke<UpdateInfo | null>('updates_check', { channel });

export const downloadUpdate = (onEvent: Channel<DownloadEvent>) => invoke<null>('updates_download', { onEvent });

/** Never settles when the install succeeds: the program ends and starts again. */
export const installUpdateAndRestart = () => invoke<null>('updates_install_and_restart');

/** The running version, or null when the host cannot tell. */
export function getAppVersion(): Promise<string | null> {
  return getVersion().then(
    (version) => (typeof version === 'string' ? version : null),
    () => null,
  );
}
