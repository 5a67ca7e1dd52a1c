// Prints min / median / max over runs of the per-run median frame times, and the ratio.
import { median } from '../lib/stats.mjs';
export function printFrameFigures(label, runs) {
  const spread = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return `min ${s[0].toFixed(1)}  median ${median(s).toFixed(1)}  max ${s[s.length - 1].toFixed(1)} ms`;
  };
  const terrain = runs.map((r) => median(r.terrain));
  const standard = runs.map((r) => median(r.standard));
  const ratios = runs.map((r, i) => terrain[i] / standard[i]);
  console.log(`${label} (${runs[0].renderer}), ${runs.length} runs of ${runs[0].terrain.length} frames each, median frame per run:`);
  console.log(`  terrain material, default style   ${spread(terrain)}`);
  console.log(`  MeshStandardMaterial (baseline)   ${spread(standard)}`);
  const r = [...ratios].sort((a, b) => a - b);
  console.log(`  ratio min ${r[0].toFixed(2)}x  median ${median(r).toFixed(2)}x  max ${r[r.length - 1].toFixed(2)}x (goal: at most 1.3x)`);
}

// Blocks alternate within a run, so each block's ratio is a side-by-side figure of its own.
export function printBlockFigures(runs) {
  const ratios = runs.flatMap((r) => r.blocks.map((b) => median(b.terrain) / median(b.standard))).sort((a, b) => a - b);
  console.log(
    `  per block of ${runs[0].blocks[0].terrain.length} frames (${ratios.length} blocks): ratio min ${ratios[0].toFixed(2)}x  median ${median(ratios).toFixed(2)}x  max ${ratios.at(-1).toFixed(2)}x`,
  );
}
