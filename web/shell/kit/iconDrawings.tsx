import type { ReactElement } from 'react';

// Drawings on the 16 x 16 grid, stroked by the sheet; only elements of class
// "icone-point" are filled.
const dot = (cx: number, cy: number) => <circle className="icone-point" cx={cx} cy={cy} r={1.6} />;

export const ICON_DRAWINGS = {
  croix: <path d="M4 4l8 8M12 4l-8 8" />,
  'chevron-droit': <path d="M6 3.5L10.5 8 6 12.5" />,
  'chevron-gauche': <path d="M10 3.5L5.5 8l4.5 4.5" />,
  'chevron-bas': <path d="M3.5 6L8 10.5 12.5 6" />,
  lecture: <path d="M5 3.2v9.6L12.6 8z" />,
  arret: <rect x="4" y="4" width="8" height="8" rx="1.5" />,
  fichier: <path d="M4 1.8h5.2L12.5 5v9.2H4zM9 1.8V5.3h3.5" />,
  corbeille: <path d="M2.5 4h11M6 4V2.5h4V4M4 4l.8 9.5h6.4L12 4" />,
  crayon: <path d="M2.5 13.5l.7-3L10.8 2.9l2.3 2.3-7.6 7.6zM9.4 4.3l2.3 2.3" />,
  copie: (
    <>
      <rect x="5.5" y="5.5" width="8" height="8" rx="1.5" />
      <path d="M10.5 3.5V3A1.5 1.5 0 009 1.5H4A1.5 1.5 0 002.5 3v5A1.5 1.5 0 004 9.5h.5" />
    </>
  ),
  plus: <path d="M8 3v10M3 8h10" />,
  oeil: (
    <>
      <path d="M1.5 8S4 3.5 8 3.5 14.5 8 14.5 8 12 12.5 8 12.5 1.5 8 1.5 8z" />
      <circle cx="8" cy="8" r="2" />
    </>
  ),
  'oeil-ferme': <path d="M2 6.5s2.2 3.5 6 3.5 6-3.5 6-3.5M4 9l-1.2 1.8M6.6 10l-.5 2M9.4 10l.5 2M12 9l1.2 1.8" />,
  camera: (
    <>
      <rect x="1.5" y="4.5" width="9" height="7" rx="1.5" />
      <path d="M10.5 7l4-2.2v6.4l-4-2.2" />
    </>
  ),
  relief: <path d="M1.5 13l4-7 2.5 3.5L10.5 4l4 9z" />,
  dossier: <path d="M1.5 4.5A1 1 0 012.5 3.5h3.5L7.5 5h6a1 1 0 011 1v6.5a1 1 0 01-1 1h-11a1 1 0 01-1-1z" />,
  environs: (
    <>
      <rect className="icone-tirets" x="1.5" y="1.5" width="13" height="13" rx="2.5" />
      <path d="M4 11l2.5-3.5 2 2 1.5-2L12 11" />
    </>
  ),
  image: (
    <>
      <rect x="1.5" y="2.5" width="13" height="11" rx="1.5" />
      <circle cx="5.5" cy="6" r="1.3" />
      <path d="M2 12l4-4 3 3 2-2 3.5 3.5" />
    </>
  ),
  vecteur: (
    <>
      <path d="M4.5 11.5l3-6 4 4" />
      <rect x="2.5" y="10.5" width="3" height="3" rx=".5" />
      <rect x="6" y="2.5" width="3" height="3" rx=".5" />
      <rect x="10.5" y="8" width="3" height="3" rx=".5" />
    </>
  ),
  epingle: (
    <>
      <path d="M8 14.5S3 9.6 3 6.2a5 5 0 0110 0C13 9.6 8 14.5 8 14.5z" />
      <circle cx="8" cy="6.2" r="1.8" />
    </>
  ),
  regle: <path d="M1.8 11.2l9.4-9.4 3 3-9.4 9.4zM5 8l1.5 1.5M7.2 5.8l1.5 1.5M9.4 3.6l1.5 1.5" />,
  aire: <path d="M2.5 6l4.5-3.5 6.5 2-1 7.5-8.5 1.5z" />,
  pente: <path d="M2 13.5h12V3z" />,
  'pente-locale': (
    <>
      <path d="M2 12.5L14 4.5M3 14.5h6" />
      <circle cx="9.5" cy="7.5" r="1.4" />
    </>
  ),
  profil: <path d="M2 2v12h12M4.5 10.5l2.5-4 2.5 2.5 3-5" />,
  cube: <path d="M8 1.5l6 3.3v6.4L8 14.5l-6-3.3V4.8zM2 4.8l6 3.3 6-3.3M8 8.1v6.4" />,
  sonde: (
    <>
      <path d="M8 1.5v4" />
      <rect x="5.5" y="5.5" width="5" height="9" rx="2.5" />
      <path d="M5.5 9.5h5" />
    </>
  ),
  houle: <path d="M1.5 6c1.6-1.6 3.2-1.6 4.4 0s2.8 1.6 4.2 0 3-1.6 4.4 0M1.5 10.5c1.6-1.6 3.2-1.6 4.4 0s2.8 1.6 4.2 0 3-1.6 4.4 0" />,
  grille: (
    <>
      <rect x="2" y="2" width="12" height="12" rx="1.5" />
      <path d="M8 2v12M2 8h12" />
    </>
  ),
  agrandir: <path d="M9.5 2h4.5v4.5M14 2L9 7M6.5 14H2V9.5M2 14l5-5" />,
  cible: (
    <>
      <circle cx="8" cy="8" r="5.5" />
      <path d="M8 1v3M8 12v3M1 8h3M12 8h3" />
    </>
  ),
  alerte: <path d="M8 2l6.5 11.5h-13zM8 6.5v3.2M8 11.6v.2" />,
  colonne: (
    <>
      <rect x="4.5" y="1.5" width="7" height="13" rx="2" />
      <path d="M4.5 5c1.2-1 2.3-1 3.5 0s2.3 1 3.5 0" />
      {dot(8, 10.5)}
    </>
  ),
  trace: (
    <>
      <path d="M3.5 12.5C4 7 12 9 12.5 3.5" />
      {dot(3.5, 12.5)}
      {dot(12.5, 3.5)}
    </>
  ),
  pause: <path d="M5.5 3v10M10.5 3v10" />,
  importer: <path d="M8 1.5v8M4.8 6.5L8 9.7l3.2-3.2M2 9.5v3a1.5 1.5 0 001.5 1.5h9a1.5 1.5 0 001.5-1.5v-3" />,
  coche: <path d="M3 8.5l3.2 3.2L13 4.8" />,
  pouls: <path d="M1.5 8.5h3l1.6-4 3 8 1.8-4h3.6" />,
  rapport: <path d="M4 1.8h5.2L12.5 5v9.2H4zM9 1.8V5.3h3.5M6 8.5h4.5M6 11h4.5" />,
  manette: (
    <>
      <path d="M8 6.5v5M2.5 13.5h11" />
      <circle cx="8" cy="4.3" r="2.3" />
      <rect x="4" y="11.5" width="8" height="2" rx="1" />
    </>
  ),
} satisfies Record<string, ReactElement>;

export type IconName = keyof typeof ICON_DRAWINGS;
export const ICON_NAMES = Object.keys(ICON_DRAWINGS) as IconName[];
