import { describe, expect, it } from 'vitest';
import type { SiteRef } from '../folders/siteRef';
import { deletionQuestion, folderDeletionTexts } from './texts';

const refs = (spec: string): SiteRef[] =>
  spec.split(' ').map((part) => {
    const [kind, id] = part.split(':');
    return { kind, id } as SiteRef;
  });
const names: Record<string, string> = { 'terrain:t1': 'Reef 2024', 'poi:p1': 'Anchor' };
const nameOf = (ref: SiteRef) => names[`${ref.kind}:${ref.id}`] ?? null;
const none = { imagery: 0, vectors: 0 };

describe('the question before deleting items', () => {
  it.each([
    [
      'one named terrain',
      'terrain:t1',
      0,
      none,
      'Delete “Reef 2024”?',
      'Delete terrain',
      "The terrain is removed from the project. Deleting a terrain also deletes its measurements. Your original file is not touched. This can't be undone.",
    ],
    [
      'three measurements',
      'measurement:m1 measurement:m2 measurement:m3',
      0,
      none,
      'Delete 3 measurements?',
      'Delete 3 measurements',
      "3 measurements are removed from the project. This can't be undone.",
    ],
    [
      'mixed kinds, most numerous first',
      'terrain:t2 measurement:m1 measurement:m2 imagery:i1',
      0,
      none,
      'Delete 4 items?',
      'Delete 4 items',
      "2 measurements, 1 terrain and 1 image are removed from the project. Deleting a terrain also deletes its measurements. Your original files are not touched. This can't be undone.",
    ],
    [
      'one point with its attached file',
      'poi:p1',
      1,
      none,
      'Delete “Anchor”?',
      'Delete point',
      "The point is removed from the project. Its attached file goes too. This can't be undone.",
    ],
    [
      'points with several attached files',
      'poi:p1 poi:p2',
      3,
      none,
      'Delete 2 points?',
      'Delete 2 points',
      "2 points are removed from the project. Their 3 attached files go too. This can't be undone.",
    ],
    [
      'terrains with imagery and shapefiles draped on them',
      'terrain:t1 terrain:t2',
      0,
      { imagery: 2, vectors: 1 },
      'Delete 2 terrains?',
      'Delete 2 terrains',
      "2 terrains are removed from the project. Deleting a terrain also deletes its measurements, and the 2 imagery layers and 1 shapefile draped on them. Your original files are not touched. This can't be undone.",
    ],
    [
      'a terrain with one shapefile on it',
      'terrain:t2',
      0,
      { imagery: 0, vectors: 1 },
      'Delete 1 terrain?',
      'Delete terrain',
      "The terrain is removed from the project. Deleting a terrain also deletes its measurements, and the 1 shapefile draped on it. Your original file is not touched. This can't be undone.",
    ],
  ])('over %s', (_, spec, attachments, draped, titre, libelle, message) => {
    expect(deletionQuestion({ refs: refs(spec), nameOf, attachments, draped })).toEqual({ titre, libelle, message });
  });
});

describe('the delete-folder dialog', () => {
  it.each([
    [
      'one kind',
      'terrain:t1 terrain:t2',
      0,
      none,
      {
        texte: 'Its 2 terrains go back to Terrains.',
        caseACocher: 'Also delete its 2 terrains',
        avertissement: "This can't be undone. Their photos and files are removed too. Deleting a terrain also deletes its measurements.",
        boutonAvec: 'Delete folder and 2 terrains',
      },
    ],
    [
      'one item',
      'measurement:m1',
      0,
      none,
      {
        texte: 'Its 1 measurement goes back to Measurements.',
        caseACocher: 'Also delete its 1 measurement',
        avertissement: "This can't be undone. Their photos and files are removed too.",
        boutonAvec: 'Delete folder and 1 measurement',
      },
    ],
    [
      'mixed kinds and subfolders',
      'terrain:t1 measurement:m1 measurement:m2',
      2,
      { imagery: 1, vectors: 0 },
      {
        texte: 'Its 3 items go back to their families. Its 2 subfolders go too.',
        caseACocher: 'Also delete its 3 items (2 measurements, 1 terrain)',
        avertissement:
          "This can't be undone. Their photos and files are removed too. Deleting a terrain also deletes its measurements, and the 1 imagery layer draped on it.",
        boutonAvec: 'Delete folder and 3 items',
      },
    ],
    [
      'dives beside a measurement',
      'plongee:d1 plongee:d2 measurement:m1',
      1,
      none,
      {
        texte: 'Its 3 items go back to their families. Its subfolder goes too.',
        caseACocher: 'Also delete its 1 measurement',
        avertissement: "This can't be undone. Their photos and files are removed too. Its 2 dives go back to Dives.",
        boutonAvec: 'Delete folder and 1 measurement',
      },
    ],
    ['dives only', 'plongee:d1', 0, none, { texte: 'Its 1 dive goes back to Dives.', caseACocher: null }],
  ])('over %s', (_, spec, subfolders, draped, expected) => {
    const texts = folderDeletionTexts({ name: 'Reef', members: refs(spec), subfolders, draped });
    expect(texts).toMatchObject({ titre: 'Delete folder “Reef”?', bouton: 'Delete folder', ...expected });
  });
});
