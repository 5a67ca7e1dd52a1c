export interface ProgressStep {
  cle: string;
  texte: string;
  debut: number;
  fin?: number;
}

export function progressStepKey(group: string, text: string): string {
  const paren = text.indexOf('(');
  return `${group}::${(paren < 0 ? text : text.slice(0, paren)).trim()}`;
}

/** Merges a step into the list: the same key only rewrites the last step's text. */
export function appendProgressStep(steps: readonly ProgressStep[], key: string, text: string, now: number): ProgressStep[] {
  const last = steps[steps.length - 1];
  if (last && last.cle === key) return [...steps.slice(0, -1), { ...last, texte: text }];
  const closed = last && last.fin === undefined ? [...steps.slice(0, -1), { ...last, fin: now }] : [...steps];
  return [...closed, { cle: key, texte: text, debut: now }];
}

interface PhaseWords {
  words: string | null;
  unit?: string;
}

export const phaseWords: Readonly<Record<string, PhaseWords>> = {
  reading: { words: 'Reading the file' },
  'reading the file': { words: 'Reading the file' },
  projecting: { words: 'Converting the coordinates' },
  gridding: { words: 'Building the grid' },
  'building the grid': { words: 'Building the grid' },
  chunking: { words: 'Building the terrain', unit: 'tiles' },
  meshing: { words: 'Building the terrain', unit: 'tiles' },
  'chunking + meshing': { words: 'Building the terrain', unit: 'tiles' },
  'building the terrain': { words: 'Building the terrain', unit: 'tiles' },
  done: { words: null },
};

export interface ProgressPhase {
  /** null for "done", which marks its group as finished */
  words: string | null;
  count?: number;
  total?: number;
  unit?: string;
}

const COUNT = /\(\s*([\d][\d,\s]*)\s*(?:(?:of|\/)\s*([\d][\d,\s]*?))?\s*([A-Za-z]+)?\s*\)/;
const digits = (text: string) => Number(text.replace(/[,\s]/g, ''));

export function parseProgressPhase(text: string): ProgressPhase {
  const paren = text.indexOf('(');
  const head = (paren < 0 ? text : text.slice(0, paren)).trim().replace(/(\.\.\.|…)$/, '').trim();
  const known = phaseWords[head.toLowerCase()];
  const phase: ProgressPhase = { words: known ? known.words : head.charAt(0).toUpperCase() + head.slice(1) };
  const match = paren < 0 ? null : COUNT.exec(text.slice(paren));
  if (match) {
    phase.count = digits(match[1]);
    if (match[2] !== undefined && digits(match[2]) > 0) phase.total = digits(match[2]);
    const unit = match[3]?.toLowerCase() ?? known?.unit;
    if (unit !== undefined) phase.unit = unit;
  }
  return phase;
}

/** "<count>", " of <total>" and the unit, singular when the total or count is one. */
export function countText(phase: ProgressPhase): string {
  if (phase.count === undefined) return '';
  const n = phase.total ?? phase.count;
  const unit = phase.unit === undefined ? '' : ` ${n === 1 && phase.unit.endsWith('s') ? phase.unit.slice(0, -1) : phase.unit}`;
  const total = phase.total === undefined ? '' : ` of ${phase.total.toLocaleString('en-US')}`;
  return `${phase.count.toLocaleString('en-US')}${total}${unit}`;
}

export function stepGroup(step: ProgressStep): string {
  const cut = step.cle.lastIndexOf('::');
  return cut < 0 ? '' : step.cle.slice(0, cut);
}

export function stepPhaseText(step: ProgressStep): string {
  const group = stepGroup(step);
  const prefix = new RegExp(`^${group.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\s*[—–-]\\s*`);
  if (group !== '' && prefix.test(step.texte)) return step.texte.replace(prefix, '');
  const dash = step.texte.lastIndexOf(' — ');
  return dash < 0 ? step.texte : step.texte.slice(dash + 3);
}

export type ProgressLine =
  | { kind: 'folded'; count: number }
  | { kind: 'finished'; group: string }
  | { kind: 'group'; group: string; lines: PhaseLine[] };

export interface PhaseLine {
  phase: ProgressPhase;
  state: 'done' | 'current' | 'waiting';
}

interface Block {
  group: string;
  steps: ProgressStep[];
  finished: boolean;
}

function blocksOf(steps: readonly ProgressStep[]): Block[] {
  const blocks: Block[] = [];
  for (const step of steps) {
    const group = stepGroup(step);
    const last = blocks[blocks.length - 1];
    const block = last && last.group === group && !last.finished ? last : { group, steps: [], finished: false };
    if (block !== last) blocks.push(block);
    block.steps.push(step);
    if (parseProgressPhase(stepPhaseText(step)).words === null) block.finished = true;
  }
  return blocks;
}

export const FOLD_AFTER_BLOCKS = 3;

/** The timeline's lines: more than three finished blocks before the rest fold, all but the last two, into one. */
export function progressLines(steps: readonly ProgressStep[]): ProgressLine[] {
  const blocks = blocksOf(steps);
  let leading = 0;
  while (leading < blocks.length && blocks[leading].finished) leading++;
  const lines: ProgressLine[] = [];
  let start = 0;
  if (leading > FOLD_AFTER_BLOCKS) {
    start = leading - 2;
    lines.push({ kind: 'folded', count: start });
  }
  blocks.slice(start).forEach((block, i, rest) => {
    if (block.finished && i < rest.length - 1) {
      lines.push({ kind: 'finished', group: block.group });
      return;
    }
    lines.push({
      kind: 'group',
      group: block.group,
      lines: block.steps
        .map((step) => ({ step, phase: parseProgressPhase(stepPhaseText(step)) }))
        .filter(({ phase }) => phase.words !== null)
        .map(({ step, phase }) => ({
          phase,
          state: step.fin !== undefined ? 'done' : step === steps[steps.length - 1] ? 'current' : 'waiting',
        })),
    });
  });
  return lines;
}

/** The end of a long file name that must stay visible: extension and a short last word, or its last 8 characters. */
export function fileNameTail(name: string): string {
  const dot = name.lastIndexOf('.');
  const stem = dot > 0 ? name.slice(0, dot) : name;
  const extension = dot > 0 ? name.slice(dot) : '';
  const words = stem.split(/[_\- .]/);
  const last = words[words.length - 1];
  if (last.length >= 1 && last.length <= 10) return `${last}${extension}`;
  return name.slice(-8);
}
