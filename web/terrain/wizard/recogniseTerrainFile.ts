import { importSizeRefusal, IMPORT_SIZE_CAPS, type ImportSizeCaps } from '../importSizeCaps';
import { mappingStateOf } from './describeXyz';
import { ANALYSIS_BYTES, looksLikeEmo, looksLikeText, notATerrainFileText, sniffTerrainFormat, SNIFF_BYTES } from './sniffTerrainFormat';
import type { SettingsState } from './wizardState';
import { analyseXyzText, sampleLines, type LonLat } from './xyzAnalysis';

/** A sample that stops inside a line loses that line, so a cut row never skews the analysis. */
export function withoutCutLine(sample: string, wholeFile: boolean): string {
  if (wholeFile) return sample;
  const lastBreak = Math.max(sample.lastIndexOf('\n'), sample.lastIndexOf('\r'));
  return lastBreak < 0 ? sample : sample.slice(0, lastBreak);
}

/** Reads only the file's first bytes to decide which step it goes to; throws the text to show. */
export async function recogniseTerrainFile(file: File, centre: LonLat | null, caps: ImportSizeCaps = IMPORT_SIZE_CAPS): Promise<SettingsState> {
  const head = new Uint8Array(await file.slice(0, SNIFF_BYTES).arrayBuffer());
  const raster = sniffTerrainFormat(head);
  if (raster) return { step: 'confirmRaster', file, format: raster, tooLarge: importSizeRefusal(file.name, file.size, false, caps) };
  if (!looksLikeText(head)) throw new Error(notATerrainFileText(file.name));
  const tooLarge = importSizeRefusal(file.name, file.size, true, caps);
  const text = withoutCutLine(await file.slice(0, ANALYSIS_BYTES).text(), file.size <= ANALYSIS_BYTES);
  if (looksLikeEmo(text)) return { step: 'confirmEmo', file, tooLarge };
  const { signHint, ...analysis } = analyseXyzText(text, centre);
  return mappingStateOf(file, analysis, sampleLines(text), signHint, tooLarge);
}
