import { pvlmParser } from './pvlmSentence';
import { NmeaParserRegistry } from './registry';
import { dptParser, ggaParser, hdtParser, rmcParser, vtgParser } from './standardSentences';

/** A registry holding the six sentences a telemetry source understands. */
export function createTelemetryRegistry(): NmeaParserRegistry {
  const registry = new NmeaParserRegistry();
  for (const parser of [pvlmParser, ggaParser, hdtParser, vtgParser, rmcParser, dptParser]) registry.register(parser);
  return registry;
}
