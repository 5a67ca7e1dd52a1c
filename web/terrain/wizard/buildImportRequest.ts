import type { FrameOrigin } from '../../geo';
import { importSizeRefusal, IMPORT_SIZE_CAPS, type ImportSizeCaps } from '../importSizeCaps';
import type { ImportRequest } from '../worker/import.protocol';
import type { SettingsState } from './wizardState';

/** The worker's request for the described file; the whole file is read only here. */
export async function buildImportRequest(state: SettingsState, frameOrigin?: FrameOrigin, caps: ImportSizeCaps = IMPORT_SIZE_CAPS): Promise<ImportRequest> {
  const { file } = state;
  const origin = frameOrigin ? { frameOrigin } : {};
  if (state.step === 'confirmRaster') {
    refuseOversized(file, false, caps);
    return { type: 'import', format: state.format, buffer: await file.arrayBuffer(), sourceFileName: file.name, ...origin };
  }
  if (state.step === 'confirmEmo') {
    refuseOversized(file, true, caps);
    return { type: 'import', format: 'emo', text: await file.text(), sourceFileName: file.name, ...origin };
  }
  if (state.coordinateKind === 'utm' && state.utmZone === null) throw new Error("Type the survey's UTM zone (1–60) first.");
  const x = state.roles.indexOf('x');
  const y = state.roles.indexOf('y');
  const z = state.roles.indexOf('z');
  if (x < 0 || y < 0 || z < 0) throw new Error('Give a column to each of the two coordinates and to the depth first.');
  refuseOversized(file, true, caps);
  return {
    type: 'import',
    format: 'xyz',
    text: await file.text(),
    delimiter: state.delimiter,
    hasHeader: state.hasHeader,
    mapping: { lonColumn: x, latColumn: y, elevationColumn: z },
    coordinateSystem:
      state.coordinateKind === 'utm' ? { kind: 'utm', zone: state.utmZone as number, hemisphere: state.hemisphere } : { kind: 'wgs84' },
    elevationSign: state.elevationSign,
    sourceFileName: file.name,
    ...origin,
  };
}

function refuseOversized(file: File, isText: boolean, caps: ImportSizeCaps): void {
  const refusal = importSizeRefusal(file.name, file.size, isText, caps);
  if (refusal) throw new Error(refusal);
}
