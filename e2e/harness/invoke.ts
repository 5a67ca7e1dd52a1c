import type { Page } from 'playwright-core';
import { expect } from 'vitest';

export type Settled = { ok: true; value: unknown } | { ok: false; error: unknown };

/** Invokes `cmd` in the page through the host's global; the reply or the rejection, as data. */
export function invokeSettled(page: Page, cmd: string, args?: unknown): Promise<Settled> {
  return page.evaluate(
    ([cmd, args]) =>
      window.__VELMORA_IPC__!.invoke(cmd as string, args).then(
        (value) => ({ ok: true as const, value }),
        (error: unknown) => ({ ok: false as const, error }),
      ),
    [cmd, args] as const,
  );
}

/** invokeSettled for a call that must succeed: its value. */
export async function invokeOk(page: Page, cmd: string, args?: unknown): Promise<unknown> {
  const settled = await invokeSettled(page, cmd, args);
  expect(settled, `${cmd} ${JSON.stringify(args)}`).toMatchObject({ ok: true });
  return settled.ok ? settled.value : undefined;
}
