import { makeDir, projectExportPath, projectExportsDir, writeText } from '../../data';
import { path, revealItemInDir } from '../../shell/bridge';
import type { Trace } from '../recording/types';
import { buildRovTraceExport, serializeRovTraceExport } from './rovTrace';

/** "trace_<name>_<id>.json": the name kept to ASCII letters and digits. */
export function rovTraceFileName(trace: Pick<Trace, 'id' | 'name'>): string {
  return `trace_${trace.name.replace(/[^A-Za-z0-9]+/g, '_')}_${trace.id}.json`;
}

/** Writes the track into the project's exports folder, shows it in the file manager, and answers
 * the file's path relative to the application data folder. */
export async function writeRovTraceFile(projectId: string, projectName: string, trace: Trace): Promise<string> {
  const relative = projectExportPath(projectId, rovTraceFileName(trace));
  await makeDir(projectExportsDir(projectId));
  await writeText(relative, serializeRovTraceExport(buildRovTraceExport(trace, projectName)));
  try {
    await revealItemInDir(`${await path.appDataDir()}/${relative}`);
  } catch {
    // The file is written; a file manager that cannot show it changes nothing.
  }
  return relative;
}
