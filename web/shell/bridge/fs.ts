import { fromByteArray } from './bytes';
import { invoke } from './invoke';
import { BaseDirectory } from './path';

// The bridge writes a Uint8Array argument as the JSON array of its numbers.
function asBytes(data: ArrayBufferView | ArrayBuffer): Uint8Array {
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
}

// Files through the host. A relative path is joined to `baseDir`; every path
// must lie inside the host's file-system scope, or the call rejects with
// "forbidden path: <path>". Other failures reject with the system's text.

export { BaseDirectory };

export interface FsOptions {
  baseDir?: BaseDirectory;
}

export interface WriteFileOptions extends FsOptions {
  append?: boolean;
  // Defaults to true; false requires the file to exist already.
  create?: boolean;
}

export interface MkdirOptions extends FsOptions {
  recursive?: boolean;
}

export interface RemoveOptions extends FsOptions {
  recursive?: boolean;
}

export interface RenameOptions {
  oldPathBaseDir?: BaseDirectory;
  newPathBaseDir?: BaseDirectory;
}

export interface CopyFileOptions {
  fromPathBaseDir?: BaseDirectory;
  toPathBaseDir?: BaseDirectory;
}

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: Date | null;
  atime: Date | null;
  birthtime: Date | null;
  readonly: boolean;
  mode: number;
  dev: number;
  ino: number;
  nlink: number;
  uid: number;
  gid: number;
  rdev: number;
  blksize: number;
  blocks: number;
}

type HostFileInfo = Omit<FileInfo, 'mtime' | 'atime' | 'birthtime'> & {
  mtime: number | null;
  atime: number | null;
  birthtime: number | null;
};

function options(given: object | undefined): object {
  return given ?? {};
}

function date(milliseconds: number | null): Date | null {
  return milliseconds === null ? null : new Date(milliseconds);
}

export async function readFile(path: string, opts?: FsOptions): Promise<Uint8Array> {
  // The bridge hands bytes over as a Uint8Array; an array of numbers is still taken.
  const bytes = await invoke<Uint8Array | number[]>('plugin:fs|read_file', { path, options: options(opts) });
  return bytes instanceof Uint8Array ? bytes : fromByteArray(bytes);
}

export function readTextFile(path: string, opts?: FsOptions): Promise<string> {
  return invoke<string>('plugin:fs|read_text_file', { path, options: options(opts) });
}

export async function writeFile(
  path: string,
  data: Uint8Array | ArrayBuffer | ArrayBufferView,
  opts?: WriteFileOptions,
): Promise<void> {
  await invoke('plugin:fs|write_file', { path, data: asBytes(data), options: options(opts) });
}

export async function writeTextFile(path: string, data: string, opts?: WriteFileOptions): Promise<void> {
  await invoke('plugin:fs|write_text_file', { path, data, options: options(opts) });
}

export function exists(path: string, opts?: FsOptions): Promise<boolean> {
  return invoke<boolean>('plugin:fs|exists', { path, options: options(opts) });
}

export async function mkdir(path: string, opts?: MkdirOptions): Promise<void> {
  await invoke('plugin:fs|mkdir', { path, options: options(opts) });
}

export async function remove(path: string, opts?: RemoveOptions): Promise<void> {
  await invoke('plugin:fs|remove', { path, options: options(opts) });
}

export async function rename(oldPath: string, newPath: string, opts?: RenameOptions): Promise<void> {
  await invoke('plugin:fs|rename', { oldPath, newPath, options: options(opts) });
}

export async function copyFile(fromPath: string, toPath: string, opts?: CopyFileOptions): Promise<void> {
  await invoke('plugin:fs|copy_file', { fromPath, toPath, options: options(opts) });
}

export function readDir(path: string, opts?: FsOptions): Promise<DirEntry[]> {
  return invoke<DirEntry[]>('plugin:fs|read_dir', { path, options: options(opts) });
}

async function fileInfo(command: 'stat' | 'lstat', path: string, opts?: FsOptions): Promise<FileInfo> {
  const info = await invoke<HostFileInfo>(`plugin:fs|${command}`, { path, options: options(opts) });
  return { ...info, mtime: date(info.mtime), atime: date(info.atime), birthtime: date(info.birthtime) };
}

// A link is followed to what it points to.
export function stat(path: string, opts?: FsOptions): Promise<FileInfo> {
  return fileInfo('stat', path, opts);
}

// A link is described itself.
export function lstat(path: string, opts?: FsOptions): Promise<FileInfo> {
  return fileInfo('lstat', path, opts);
}
