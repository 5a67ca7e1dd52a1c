import { FilePicker } from '../../shell';
import { BatchImportWizard } from '../batchImport';
import { ImageryReadError } from './readGeoTiffImagery';
import type { DecodedImagery } from './types';

/** One chosen file read: its picture and the bytes kept as the layer's source. */
export interface ReadImagery {
  imagery: DecodedImagery;
  bytes: Uint8Array;
}

export interface ImageryImportDialogProps {
  onImport: (file: File, imagery: DecodedImagery, bytes: Uint8Array) => Promise<unknown>;
  onClose: () => void;
  /** Reads one file off the page thread; the viewer hands its worker's reader. */
  lire: (file: File) => Promise<ReadImagery>;
}

const EXTENSIONS = ['.tif', '.tiff'] as const;
const ACCEPT = '.tif,.tiff,image/tiff';
const TIFF_NAME = /\.tiff?$/i;
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The GeoTIFFs of a choice; a choice without any is tried whole, so the reader says why. */
export function takenFiles(files: readonly File[]): File[] {
  const tiffs = files.filter((file) => TIFF_NAME.test(file.name));
  return tiffs.length > 0 ? tiffs : [...files];
}

export function readFailureText(error: unknown): string {
  return error instanceof ImageryReadError ? error.message : `Couldn't read this file: ${messageOf(error)}`;
}

export function importButtonLabel(ready: number, importing: boolean): string {
  if (importing) return 'Importing…';
  return ready > 1 ? `Import ${ready} files` : 'Import';
}

const picker = (choose: (files: File[]) => void) => (
  <>
    <FilePicker
      extensions={EXTENSIONS}
      accept={ACCEPT}
      multiple
      titre="Drop one or more GeoTIFFs"
      detail="WGS84 or UTM, up to 20 km across"
      onFichiers={choose}
    />
    <p className="imagerie-aide">
      Side-scan sonar backscatter mosaics, or optical and laser seabed photomosaics, georeferenced. A UTM mosaic over 20 km on a side, or across two
      UTM zones, must be reprojected to WGS84 first.
    </p>
  </>
);

export function ImageryImportDialog({ onImport, onClose, lire }: ImageryImportDialogProps) {
  return (
    <BatchImportWizard<File, ReadImagery>
      titre="Import imagery"
      picker={picker}
      entriesOf={(files) => takenFiles(files).map((file) => ({ item: file, nom: file.name }))}
      read={lire}
      readFailureText={readFailureText}
      readyMeta={(lu) => `${lu.imagery.width.toLocaleString('en-US')} × ${lu.imagery.height.toLocaleString('en-US')} px`}
      importOne={(file, lu) => onImport(file, lu.imagery, lu.bytes)}
      importLabel={importButtonLabel}
      pluriel="images"
      onClose={onClose}
    />
  );
}
