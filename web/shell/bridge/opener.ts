import { invoke } from './invoke';

// Hands an address to the system's default handler. Only web, mail and phone
// addresses are allowed; others reject with "Not allowed to open url <url>".
export async function openUrl(url: string | URL): Promise<void> {
  await invoke('plugin:opener|open_url', { url: String(url) });
}

// Shows files or folders (absolute paths) in the system's file manager.
export async function revealItemInDir(path: string | string[]): Promise<void> {
  await invoke('plugin:opener|reveal_item_in_dir', { paths: Array.isArray(path) ? path : [path] });
}
