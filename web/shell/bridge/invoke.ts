import { hostIpc } from './ipc';

export type InvokeArgs = Record<string, unknown>;

// Async so that a page outside the host gets a rejected promise, never a throw.
// A host error arrives as the host's own text (a string), unchanged.
export async function invoke<T = unknown>(command: string, args?: InvokeArgs): Promise<T> {
  return (await hostIpc().invoke(command, args)) as T;
}
