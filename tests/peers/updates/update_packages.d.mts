export interface UpdateKey {
  /** The base64 of the whole public-key file, as the host reads its key. */
  publicKey: string;
  /** The base64 of a whole minisign signature file of `data`. */
  sign(data: Buffer): string;
}

export function makeUpdateKey(): UpdateKey;

/** A package of an installation folder: the files given, each executable. */
export function makePackage(folder: string, files: Record<string, string | Buffer>): Buffer;

export interface Release {
  version: string;
  notes: string | null;
  /** The package's address on the stand-in. */
  url: string;
  signature: string;
}

/** The manifest the host reads from <base>/<channel>/latest.json. */
export function manifest(release: Release): string;
