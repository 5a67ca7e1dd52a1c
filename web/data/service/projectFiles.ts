import { BaseDirectory, fs, invoke } from '../../shell/bridge';

// Every project file operation is relative to the application data directory.
const appData = { baseDir: BaseDirectory.AppData };

export const makeDir = (path: string) => fs.mkdir(path, { ...appData, recursive: true });
export const fileExists = (path: string) => fs.exists(path, appData);
export const readText = (path: string) => fs.readTextFile(path, appData);
export const fileSize = async (path: string) => (await fs.stat(path, appData)).size;
export const readBytes = (path: string) => fs.readFile(path, appData);
export const writeText = (path: string, text: string) => fs.writeTextFile(path, text, appData);
export const writeBytes = (path: string, bytes: Uint8Array) => fs.writeFile(path, bytes, appData);

/** A host-side copy between absolute paths, so large files never cross the bridge; the host confines both ends. */
export const bundleCopyFile = async (from: string, to: string): Promise<void> => {
  await invoke('bundle_copy_file', { from, to });
};

export async function removeTreeIfPresent(path: string): Promise<void> {
  if (await fileExists(path)) await fs.remove(path, { ...appData, recursive: true });
}
