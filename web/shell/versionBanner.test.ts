import { cleanup, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VersionBanner } from './versionBanner';

// The banner only needs invoke from the host; a minimal global stands in.
function provideHost(invoke: (cmd: string) => Promise<unknown>) {
  Object.defineProperty(window, '__VELMORA_IPC__', { value: { invoke }, configurable: true });
}

afterEach(() => {
  cleanup();
  Reflect.deleteProperty(window, '__VELMORA_IPC__');
});

describe('VersionBanner', () => {
  it('says so outside the host', () => {
    render(createElement(VersionBanner));
    expect(screen.getByText('Not running inside Velmora 3')).toBeTruthy();
  });

  it.each([
    { name: 'the version', reply: () => Promise.resolve('3.20.0'), text: 'Velmora 3 3.20.0' },
    {
      name: 'the host error',
      reply: () => Promise.reject('Command plugin:app|version not allowed'),
      text: 'Reading the version failed: Command plugin:app|version not allowed',
    },
  ])('shows $name from the app plug-in', async ({ reply, text }) => {
    const invoke = vi.fn(reply);
    provideHost(invoke);
    render(createElement(VersionBanner));
    expect(await screen.findByText(text)).toBeTruthy();
    expect(invoke).toHaveBeenCalledWith('plugin:app|version', undefined);
  });
});
