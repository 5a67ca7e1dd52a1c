import { afterAll, beforeAll } from 'vitest';
import { buildFixturePage, removeFixturePage, type FixturePage } from './fixturePages';

/**
 * Builds a page of web/ before the file's tests and removes it after them. The answer stands for
 * the page once built, so a test file can name it at its top level.
 */
export function withFixturePage(base: string, page: string): () => FixturePage {
  let fixture: FixturePage | undefined;
  beforeAll(async () => {
    fixture = await buildFixturePage(base, page);
  }, 180_000);
  afterAll(() => removeFixturePage(fixture));
  return () => {
    if (!fixture) throw new Error(`Using the page ${page} failed: it is built in beforeAll, so use it inside a hook or a test`);
    return fixture;
  };
}
