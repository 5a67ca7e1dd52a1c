import { terrainRemovalText, type TerrainItemCounts } from '../../terrain';

/** A question before something goes: title, message and the button that does it. */
export interface Question {
  titre: string;
  message: string;
  libelle: string;
}

export type DeletionKind =
  | 'terrain'
  | 'imagery'
  | 'shapefile'
  | 'point'
  | 'model'
  | 'measurement'
  | 'ctd'
  | 'houle'
  | 'vehicle'
  | 'trace';

type Named = Exclude<DeletionKind, 'terrain' | 'ctd'>;

export interface CastName {
  cruise?: string | null;
  station?: string | null;
}

const WORDS: Readonly<Record<Named, { fallback: string; message: string; libelle: string }>> = {
  imagery: {
    fallback: 'this imagery',
    message: 'The imagery is removed from the project. Your original file is not touched.',
    libelle: 'Delete imagery',
  },
  shapefile: {
    fallback: 'this shapefile',
    message: 'The shapefile is removed from the project. Your original file is not touched.',
    libelle: 'Delete shapefile',
  },
  point: {
    fallback: 'this point',
    message: 'Its notes, tags and attached photos, videos and PDFs are removed too.',
    libelle: 'Delete point',
  },
  model: { fallback: 'this model', message: 'The placed model is removed from the site.', libelle: 'Delete model' },
  measurement: {
    fallback: 'this measurement',
    message: 'The measurement is removed from the project.',
    libelle: 'Delete measurement',
  },
  houle: {
    fallback: 'this wave forecast',
    message: 'The wave forecast is removed from the site. Your .nc file is not touched.',
    libelle: 'Delete wave forecast',
  },
  vehicle: {
    fallback: 'this vehicle',
    message: 'Its sensors and its recorded seabed coverage are deleted too.',
    libelle: 'Delete vehicle',
  },
  trace: { fallback: 'this trace', message: 'The recorded dive track is deleted from the project.', libelle: 'Delete trace' },
};

const given = (text: string | null | undefined): string | null => (text && text.trim() !== '' ? text : null);

/** A cast is named by its cruise and station, or by the one of them it has. */
export function castName(cast: CastName | null | undefined): string | null {
  const parts = [given(cast?.cruise), given(cast?.station)].filter((part): part is string => part !== null);
  return parts.length > 0 ? parts.join(' · ') : null;
}

const title = (name: string) => `Delete "${name}"?`;

export function deletionQuestion(kind: 'terrain', name: string | null | undefined, counts: TerrainItemCounts): Question;
export function deletionQuestion(kind: 'ctd', cast: CastName | null | undefined): Question;
export function deletionQuestion(kind: Named, name: string | null | undefined): Question;
export function deletionQuestion(
  kind: DeletionKind,
  name: string | CastName | null | undefined,
  counts?: TerrainItemCounts,
): Question {
  if (kind === 'terrain') {
    return {
      titre: title(given(name as string | null) ?? 'this terrain'),
      message: terrainRemovalText(counts ?? { mesures: 0, images: 0, shapefiles: 0, points: 0, modeles: 0 }),
      libelle: 'Delete terrain',
    };
  }
  if (kind === 'ctd') {
    return {
      titre: title(castName(name as CastName | null) ?? 'this cast'),
      message: 'The CTD cast and its samples are removed from the project.',
      libelle: 'Delete cast',
    };
  }
  const words = WORDS[kind];
  return { titre: title(given(name as string | null) ?? words.fallback), message: words.message, libelle: words.libelle };
}

export function attachmentRemovalQuestion(fileName: string): Question {
  return {
    titre: `Remove "${fileName}"?`,
    message: 'The copy stored in the project is deleted. Your original file is not touched.',
    libelle: 'Remove attachment',
  };
}

export function clearMeasurementsQuestion(count: number): Question {
  const subject = count === 1 ? 'The measurement is' : `All ${count} measurements are`;
  return {
    titre: 'Clear all measurements?',
    message: `${subject} deleted from the project. This can't be undone.`,
    libelle: 'Clear all',
  };
}

export function clearCoverageQuestion(vehicleName: string | null | undefined): Question {
  return {
    titre: `Clear ${given(vehicleName) ?? 'this vehicle'}'s coverage?`,
    message: "Its recorded seabed coverage is deleted from the project. This can't be undone.",
    libelle: 'Clear coverage',
  };
}
