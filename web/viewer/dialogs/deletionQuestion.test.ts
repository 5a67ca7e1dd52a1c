import { describe, expect, it } from 'vitest';
import {
  attachmentRemovalQuestion,
  clearCoverageQuestion,
  clearMeasurementsQuestion,
  deletionQuestion,
  type DeletionKind,
} from './deletionQuestion';

const none = { mesures: 0, images: 0, shapefiles: 0, points: 0, modeles: 0 };

describe('the words of every deletion', () => {
  it.each<[Exclude<DeletionKind, 'terrain' | 'ctd'>, string | null, string, string, string]>([
    ['imagery', 'Reef mosaic', 'Delete "Reef mosaic"?', 'The imagery is removed from the project. Your original file is not touched.', 'Delete imagery'],
    ['imagery', null, 'Delete "this imagery"?', 'The imagery is removed from the project. Your original file is not touched.', 'Delete imagery'],
    ['shapefile', 'Cables', 'Delete "Cables"?', 'The shapefile is removed from the project. Your original file is not touched.', 'Delete shapefile'],
    ['shapefile', '', 'Delete "this shapefile"?', 'The shapefile is removed from the project. Your original file is not touched.', 'Delete shapefile'],
    ['point', 'Anchor 3', 'Delete "Anchor 3"?', 'Its notes, tags and attached photos, videos and PDFs are removed too.', 'Delete point'],
    ['point', null, 'Delete "this point"?', 'Its notes, tags and attached photos, videos and PDFs are removed too.', 'Delete point'],
    ['model', 'Wreck', 'Delete "Wreck"?', 'The placed model is removed from the site.', 'Delete model'],
    ['model', null, 'Delete "this model"?', 'The placed model is removed from the site.', 'Delete model'],
    ['measurement', 'Distance 2', 'Delete "Distance 2"?', 'The measurement is removed from the project.', 'Delete measurement'],
    ['measurement', null, 'Delete "this measurement"?', 'The measurement is removed from the project.', 'Delete measurement'],
    ['houle', 'Gulf, March', 'Delete "Gulf, March"?', 'The wave forecast is removed from the site. Your .nc file is not touched.', 'Delete wave forecast'],
    ['houle', null, 'Delete "this wave forecast"?', 'The wave forecast is removed from the site. Your .nc file is not touched.', 'Delete wave forecast'],
    ['vehicle', 'Comanche', 'Delete "Comanche"?', 'Its sensors and its recorded seabed coverage are deleted too.', 'Delete vehicle'],
    ['vehicle', '  ', 'Delete "this vehicle"?', 'Its sensors and its recorded seabed coverage are deleted too.', 'Delete vehicle'],
    ['trace', 'Dive 4', 'Delete "Dive 4"?', 'The recorded dive track is deleted from the project.', 'Delete trace'],
    ['trace', null, 'Delete "this trace"?', 'The recorded dive track is deleted from the project.', 'Delete trace'],
  ])('%s named %j', (kind, name, titre, message, libelle) => {
    expect(deletionQuestion(kind, name)).toEqual({ titre, message, libelle });
  });

  it('names a terrain and says what goes with it', () => {
    expect(deletionQuestion('terrain', 'north.xyz', { ...none, mesures: 2, points: 1 })).toEqual({
      titre: 'Delete "north.xyz"?',
      message:
        'The terrain is removed from the project, with its 2 measurements. 1 point placed on it stays in the list but is no longer drawn. Your original file is not touched.',
      libelle: 'Delete terrain',
    });
    expect(deletionQuestion('terrain', null, none).titre).toBe('Delete "this terrain"?');
  });

  it.each([
    [{ cruise: 'MOOSE-24', station: 'S12' }, 'Delete "MOOSE-24 · S12"?'],
    [{ cruise: 'MOOSE-24', station: null }, 'Delete "MOOSE-24"?'],
    [{ cruise: '', station: 'S12' }, 'Delete "S12"?'],
    [{ cruise: null, station: null }, 'Delete "this cast"?'],
    [null, 'Delete "this cast"?'],
  ])('a CTD cast %j', (cast, titre) => {
    expect(deletionQuestion('ctd', cast)).toEqual({
      titre,
      message: 'The CTD cast and its samples are removed from the project.',
      libelle: 'Delete cast',
    });
  });

  it('asks before an attachment, the measurements and a coverage are cleared', () => {
    expect(attachmentRemovalQuestion('IMG_0042.jpg')).toEqual({
      titre: 'Remove "IMG_0042.jpg"?',
      message: 'The copy stored in the project is deleted. Your original file is not touched.',
      libelle: 'Remove attachment',
    });
    expect(clearMeasurementsQuestion(1)).toEqual({
      titre: 'Clear all measurements?',
      message: "The measurement is deleted from the project. This can't be undone.",
      libelle: 'Clear all',
    });
    expect(clearMeasurementsQuestion(3).message).toBe("All 3 measurements are deleted from the project. This can't be undone.");
    expect(clearCoverageQuestion('Comanche')).toEqual({
      titre: "Clear Comanche's coverage?",
      message: "Its recorded seabed coverage is deleted from the project. This can't be undone.",
      libelle: 'Clear coverage',
    });
    expect(clearCoverageQuestion(null).titre).toBe("Clear this vehicle's coverage?");
  });
});
