import { nmeaChecksum } from './checksum';
import type { NmeaParser, ParseResult } from './parsedFields';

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

  register(parser: NmeaParser): void {
    this.parsers.set(parser.sentenceId, parser);
  }

  /** Frames, checks and parses the first sentence of a line; never throws. */
  parse(line: string): ParseResult {
    const text = line.trim();
    if (!text.startsWith('$')) return { kind: 'malformed', reason: NO_DOLLAR };
    const star = text.indexOf('*');
    if (star < 0) return { kind: 'malformed', reason: NO_CHECKSUM };
    const body = text.slice(1, star);
    const received = text.slice(star + 1, star + 3).toUpperCase();
    const fields = body.split(',');
    const sentenceId = fields[0] === '' ? null : fields[0];
    if (received !== nmeaChecksum(body)) return { kind: 'checksum-error', sentenceId };
    if (sentenceId === null) return { kind: 'malformed', reason: NO_ID };
    const parser = this.parsers.get(registryKey(sentenceId));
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
