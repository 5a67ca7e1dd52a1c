import { describe, expect, it } from 'vitest';
import { dropAnnouncement, type DropDone } from './dropMessages';

describe('drop announcements', () => {
  it.each<[DropDone, string]>([
    [{ sorte: 'dossier-dans', folder: 'Pipes', into: 'Wrecks' }, 'Moved folder Pipes into Wrecks.'],
    [{ sorte: 'dossier-avant', folder: 'Pipes', name: 'Wrecks' }, 'Moved folder Pipes above Wrecks.'],
    [{ sorte: 'dossier-apres', folder: 'Pipes', name: 'Wrecks' }, 'Moved folder Pipes below Wrecks.'],
    [{ sorte: 'dossier', folder: 'Pipes' }, 'Moved folder Pipes.'],
    [{ sorte: 'elements-dans', items: '2 terrains', folder: 'Wrecks' }, 'Moved 2 terrains to Wrecks.'],
    [{ sorte: 'elements-nouveau', items: 'North bank' }, 'Moved North bank to a new folder.'],
    [{ sorte: 'elements-hors', items: '3 items', from: 'Wrecks' }, 'Moved 3 items out of Wrecks.'],
    [{ sorte: 'elements-hors', items: '3 items', from: null }, 'Moved 3 items out of their folders.'],
    [{ sorte: 'annule' }, 'Move cancelled.'],
  ])('%j', (done, text) => {
    expect(dropAnnouncement(done)).toBe(text);
  });
});
