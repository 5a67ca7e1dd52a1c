import { BaseDirectory, fs } from '../../shell/bridge';
import type { ModelFormat } from './loadModel';
import { modelFormatFromName } from './modelFiles';

/** The folder in the user's documents the wizard offers models from. */
export const SAMPLE_FOLDER = 'Velmora3-3DAsset';

export interface SampleModel {
  filename: string;
  name: string;
  format: ModelFormat;
  fileSizeBytes: number;
}

/** "subsea_manifold-b.glb" reads "Subsea Manifold B". */
export function sampleDisplayName(filename: string): string {
  const dot = filename.lastIndexOf('.');
  const stem = dot > 0 ? filename.slice(0, dot) : filename;
  return stem
    .replace(/[_-]+/g, ' ')
    .trim()
    .replace(/(^|\s)(\S)/g, (_all, space: string, first: string) => space + first.toUpperCase());
}

/** The library's models, by display name; nothing at all when the folder cannot be read. */
export async function listSampleModels(): Promise<SampleModel[]> {
  try {
    const entries = await fs.readDir(SAMPLE_FOLDER, { baseDir: BaseDirectory.Document });
    const samples: SampleModel[] = [];
    for (const entry of entries) {
      if (!entry.isFile && !entry.isSymlink) continue;
      const format = modelFormatFromName(entry.name);
      if (!format) continue;
      const info = await fs.stat(`${SAMPLE_FOLDER}/${entry.name}`, { baseDir: BaseDirectory.Document });
      if (!info.isFile) continue;
      samples.push({ filename: entry.name, name: sampleDisplayName(entry.name), format, fileSizeBytes: info.size });
    }
    return samples.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  } catch {
    return [];
  }
}

/** One file of the library; a name that would leave the folder is refused. */
export function readSampleModel(filename: string): Promise<Uint8Array> {
  if (filename === '' || filename === '.' || filename === '..' || /[/\\]/.test(filename)) {
    return Promise.reject(new Error(`"${filename}" is not a file of the sample library.`));
  }
  return fs.readFile(`${SAMPLE_FOLDER}/${filename}`, { baseDir: BaseDirectory.Document });
}
