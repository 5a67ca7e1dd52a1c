import { invoke } from '../shell/bridge';

/** Writes the bytes to a path the user picked; the host refuses one outside what was picked. */
export async function writeExportFile(path: string, bytes: Uint8Array): Promise<void> {
  await invoke('write_export_file', { path, bytes });
}
