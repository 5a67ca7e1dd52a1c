import { invoke } from './invoke';

// The host's native dialogs over the calling window. Each call settles when the
// user closes the dialog; a cancelled file dialog gives null.

export interface DialogFilter {
  name: string;
  /** Without the dot: ["tif", "tiff"]; "*" for any file. */
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  filters?: DialogFilter[];
  /** A folder to start in, or a file to preselect. */
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  /** A file name, or a full path whose folder the dialog starts in. */
  defaultPath?: string;
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageDialogOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
}

export interface ConfirmDialogOptions extends MessageDialogOptions {
  cancelLabel?: string;
}

// Keys left undefined are not sent: the host reads an absent key as its default.
function defined(options: object): Record<string, unknown> {
  return Object.fromEntries(Object.entries(options).filter(([, value]) => value !== undefined));
}

// A bare string stands for the title, as in message('Saved', 'Export').
function withTitle<T extends MessageDialogOptions>(options: T | string | undefined): T {
  return (typeof options === 'string' ? { title: options } : (options ?? {})) as T;
}

export function open(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenDialogOptions): Promise<string | null>;
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', defined(options));
}

export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', defined(options));
}

export async function message(text: string, options?: MessageDialogOptions | string): Promise<void> {
  const { title, kind, okLabel } = withTitle(options);
  await invoke('plugin:dialog|message', defined({ message: text, title, kind, okLabel }));
}

async function twoButtons(text: string, options: ConfirmDialogOptions, ok: string, cancel: string): Promise<boolean> {
  const { title, kind, okLabel = ok, cancelLabel = cancel } = options;
  const answer = await invoke('plugin:dialog|message', defined({ message: text, title, kind, okLabel, cancelLabel }));
  // Only the OK button says yes; a cancel, Escape or the window's close say no.
  return answer === true;
}

/** A yes/no question: true for "Yes". */
export function ask(text: string, options?: ConfirmDialogOptions | string): Promise<boolean> {
  return twoButtons(text, withTitle(options), 'Yes', 'No');
}

/** A confirmation: true for "OK". */
export function confirm(text: string, options?: ConfirmDialogOptions | string): Promise<boolean> {
  return twoButtons(text, withTitle(options), 'OK', 'Cancel');
}
