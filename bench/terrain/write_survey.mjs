// A gridded survey of a given size (lon lat depth, 4,000 columns, blocks of 10,000 lines written
// at once), the large XYZ the wizard benches pick.
// Run: node bench/terrain/write_survey.mjs <file> <megabytes>
import { closeSync, openSync, writeSync } from 'node:fs';

export function writeSurvey(file, bytes) {
  const fd = openSync(file, 'w');
  let written = 0;
  let row = 0;
  while (written < bytes) {
    let block = row === 0 ? 'lon lat depth\n' : '';
    for (let i = 0; i < 10_000; i++, row++) block += `${(5 + (row % 4000) * 0.00025).toFixed(6)} ${(43 + Math.floor(row / 4000) * 0.00025).toFixed(6)} ${(20 + (row % 97) * 0.1).toFixed(2)}\n`;
    const cut = block.slice(0, Math.min(block.length, bytes - written));
    writeSync(fd, cut);
    written += cut.length;
  }
  closeSync(fd);
}

if (process.argv[1] === import.meta.filename) writeSurvey(process.argv[2], Number(process.argv[3]) * 1_000_000);
