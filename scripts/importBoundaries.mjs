#!/usr/bin/env node
// Feature boundaries of the page: a file in web/<feature>/ reaches another feature only through
// one of its entries, an index.ts (web/shell/index.ts, web/scene/geodesy/index.ts, ...) or a
// workerSafe.ts (for workers, which must stay free of three.js and React). Files at the top of
// web/ (main.tsx, videoMain.tsx) count as outside every feature; they assemble the page and so
// may load any feature's style sheets, as may the test pages in a feature's fixture/ folder.
// Usage: importBoundaries.mjs [web folder]; prints each crossing import and fails when there is one.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

const SOURCE = /\.(ts|tsx|mts)$/;
const ENTRY_NAMES = new Set(['index.ts', 'index.tsx', 'workerSafe.ts']);
const RESOLVED_SUFFIXES = ['', '.ts', '.tsx', '.mts', '/index.ts', '/index.tsx'];

function sourceFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'node_modules' ? [] : sourceFiles(full);
    return SOURCE.test(entry.name) ? [full] : [];
  });
}

// The file an import names, as the bundler finds it; the path itself when it names none.
function resolve(from, specifier) {
  const base = path.resolve(path.dirname(from), specifier.replace(/\?.*$/, ''));
  for (const suffix of RESOLVED_SUFFIXES) {
    const candidate = base + suffix;
    if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return base;
}

// The top-level folder under web/ a file lies in; null for the files at the top and outside.
function featureOf(root, file) {
  const parts = path.relative(root, file).split(path.sep);
  return parts.length > 1 && parts[0] !== '..' ? parts[0] : null;
}

// A test page assembles a whole page as main.tsx does.
function isFixturePage(root, file) {
  return path.relative(root, file).split(path.sep).slice(1, -1).includes('fixture');
}

/** Every import that reaches into another feature's inner files: `{ file, line, specifier }`. */
export function findBoundaryViolations(root) {
  const violations = [];
  for (const file of sourceFiles(root)) {
    const text = readFileSync(file, 'utf8');
    const from = featureOf(root, file);
    for (const { fileName: specifier, pos } of ts.preProcessFile(text, true, true).importedFiles) {
      if (!specifier.startsWith('.')) continue;
      const target = resolve(file, specifier);
      const to = featureOf(root, target);
      if (to === null || to === from || ENTRY_NAMES.has(path.basename(target))) continue;
      if ((from === null || isFixturePage(root, file)) && target.endsWith('.css')) continue;
      const line = text.slice(0, pos).split('\n').length;
      violations.push({ file: path.relative(root, file), line, specifier });
    }
  }
  return violations;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const root = path.resolve(process.argv[2] ?? 'web');
  const violations = findBoundaryViolations(root);
  for (const { file, line, specifier } of violations) {
    console.error(
      `${path.join(path.relative(process.cwd(), root), file)}:${line}: "${specifier}" reaches into another feature; ` +
        `import it from that feature's index.ts (or its workerSafe.ts), exporting it there if needed`,
    );
  }
  if (violations.length > 0) {
    console.error(`Checking the feature boundaries failed: ${violations.length} import(s) cross them`);
    process.exit(1);
  }
}
