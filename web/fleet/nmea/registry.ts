import type { NmeaParser, ParseResult } from './parsedFields';

const DOLLAR = 36;
const MAX_REMEMBERED_IDS = 64;

function xorOf(text: string, from: number, to: number): number {
  let sum = 0;
  for (let i = from; i < to; i++) sum ^= text.charCodeAt(i);
  return sum & 0xff;
}

function firstField(text: string, star: number): string | null {
  const comma = text.indexOf(',');
  const end = comma >= 0 && comma < star ? comma : star;
  return end > 1 ? text.slice(1, end) : null;
}

// The body between "$" and "*" split at commas; a loop of indexOf beats slicing the body and
// splitting it.
function splitFields(text: string, star: number): string[] {
  const fields: string[] = [];
  let from = 1;
  for (;;) {
    const comma = text.indexOf(',', from);
    if (comma < 0 || comma > star) {
      fields.push(text.slice(from, star));
      return fields;
    }
    fields.push(text.slice(from, comma));
    from = comma + 1;
  }
}

// Trimming copies the line; most datagrams end in no white space at all (control and
// non-ASCII characters are left to trim itself).
function needsTrim(line: string): boolean {
  if (line.length === 0) return false;
  const first = line.charCodeAt(0);
  const last = line.charCodeAt(line.length - 1);
  return first <= 32 || last <= 32 || first >= 0x80 || last >= 0x80;
}

function hexValue(c: number): number {
  if (c >= 48 && c <= 57) return c - 48;
  if (c >= 65 && c <= 70) return c - 55;
  if (c >= 97 && c <= 102) return c - 87;
  return -1;
}

// The two characters after "*" as a number, either case; −1 unless both are hex digits, so a
// single digit never matches.
function receivedChecksum(text: string, star: number): number {
  const high = hexValue(text.charCodeAt(star + 1));
  const low = hexValue(text.charCodeAt(star + 2));
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

export const NO_DOLLAR = "Sentence does not start with '$'.";
export const NO_CHECKSUM = "Sentence is missing its '*XX' checksum.";
export const NO_ID = 'Sentence has no id field.';
export const invalidFieldsReason = (id: string) => `Sentence ${id} has invalid/missing required fields.`;

// Proprietary ids ("P…") are whole names; any other id is a talker plus a
// three-letter sentence, and every talker shares the sentence's parser.
export function registryKey(sentenceId: string): string {
  return sentenceId.startsWith('P') ? sentenceId : sentenceId.slice(-3);
}

export class NmeaParserRegistry {
  private readonly parsers = new Map<string, NmeaParser>();
  // Sentence id as written → its parser, so the key is not cut out of every datagram again.
  private readonly byId = new Map<string, NmeaParser | null>();

  register(parser: NmeaParser): void {
    this.parsers.set(parser.sentenceId, parser);
    this.byId.clear();
  }

  private parserFor(sentenceId: string): NmeaParser | null {
    let parser = this.byId.get(sentenceId);
    if (parser === undefined) {
      parser = this.parsers.get(registryKey(sentenceId)) ?? null;
      // Junk can invent endless ids; only so many are remembered.
      if (this.byId.size >= MAX_REMEMBERED_IDS) this.byId.clear();
      this.byId.set(sentenceId, parser);
    }
    return parser;
  }

  /** Frames, checks and parses the first sentence of a line; never throws. */
  parse(line: string): ParseResult {
    const text = needsTrim(line) ? line.trim() : line;
    if (text.charCodeAt(0) !== DOLLAR) return { kind: 'malformed', reason: NO_DOLLAR };
    const star = text.indexOf('*');
    if (star < 0) return { kind: 'malformed', reason: NO_CHECKSUM };
    if (receivedChecksum(text, star) !== xorOf(text, 1, star)) return { kind: 'checksum-error', sentenceId: firstField(text, star) };
    const fields = splitFields(text, star);
    const sentenceId = fields[0] === '' ? null : fields[0];
    if (sentenceId === null) return { kind: 'malformed', reason: NO_ID };
    const parser = this.parserFor(sentenceId);
    if (!parser) return { kind: 'unsupported', sentenceId };
    let parsed;
    try {
      parsed = parser.parse(fields);
    } catch {
      // A registered parser of someone else's making must not take the link down.
      parsed = null;
    }
    if (!parsed) return { kind: 'malformed', reason: invalidFieldsReason(sentenceId) };
    return { kind: 'ok', sentenceId, fields: parsed };
  }
}
