import { useEffect, useState } from 'react';
import { getVersion, isInsideHost } from './bridge';

type VersionState =
  | { kind: 'waiting' }
  | { kind: 'outside' }
  | { kind: 'ready'; version: string }
  | { kind: 'failed'; reason: string };

function describe(state: VersionState): string {
  switch (state.kind) {
    case 'waiting':
      return '';
    case 'outside':
      return 'Not running inside Velmora 3';
    case 'ready':
      return `Velmora 3 ${state.version}`;
    case 'failed':
      return `Reading the version failed: ${state.reason}`;
  }
}

export function VersionBanner() {
  const [state, setState] = useState<VersionState>(() =>
    isInsideHost() ? { kind: 'waiting' } : { kind: 'outside' },
  );

  useEffect(() => {
    if (!isInsideHost()) {
      return;
    }
    let live = true;
    getVersion().then(
      (version) => live && setState({ kind: 'ready', version }),
      (reason: unknown) => live && setState({ kind: 'failed', reason: String(reason) }),
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main className="page-start">
      <p className="page-start__version">{describe(state)}</p>
    </main>
  );
}
