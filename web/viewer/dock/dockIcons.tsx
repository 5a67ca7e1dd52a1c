import type { ReactElement } from 'react';

// Drawings on the kit's 16 x 16 grid for the dock buttons the kit has no icon for.
const DRAWINGS = {
  cadrer: <path d="M2 5.5V2h3.5M10.5 2H14v3.5M14 10.5V14h-3.5M5.5 14H2v-3.5M5 9.5l3-4 3 4z" />,
  dessus: (
    <>
      <path d="M2 11l6 3 6-3M2 11l6-3 6 3" />
      <path d="M8 1.5v4.5M6 4l2 2 2-2" />
    </>
  ),
  nord: (
    <>
      <circle cx="8" cy="8" r="6.2" />
      <path d="M8 3.5l2 6H6zM8 9.5v3" />
    </>
  ),
  reinitialiser: <path d="M3 8a5 5 0 105-5H5.5M7 1.2L5 3l2 1.8" />,
  regle: <path d="M1.8 10.8l9-9 3.4 3.4-9 9zM4.6 8l1.4 1.4M6.8 5.8l1.4 1.4M9 3.6l1.4 1.4" />,
  epingle: (
    <>
      <path d="M8 14.5s-4.5-4.2-4.5-8a4.5 4.5 0 019 0c0 3.8-4.5 8-4.5 8z" />
      <circle cx="8" cy="6.5" r="1.6" />
    </>
  ),
  soleil: (
    <>
      <circle cx="8" cy="8" r="3" />
      <path d="M8 1.5v1.6M8 12.9v1.6M1.5 8h1.6M12.9 8h1.6M3.4 3.4l1.1 1.1M11.5 11.5l1.1 1.1M3.4 12.6l1.1-1.1M11.5 4.5l1.1-1.1" />
    </>
  ),
  abysse: <path d="M1.5 4.5c1.6-1.3 3.3-1.3 4.9 0s3.3 1.3 4.9 0 2.4-1 3.2-.6M1.5 8c1.6-1.3 3.3-1.3 4.9 0s3.3 1.3 4.9 0 2.4-1 3.2-.6M8 10.5v4M5.8 12.5L8 14.6l2.2-2.1" />,
  colonne: <path d="M4 1.8h8v12.4H4zM4 5.5h8M7 8.5h2M7 11h2" />,
} satisfies Record<string, ReactElement>;

export type DockIconName = keyof typeof DRAWINGS;

export function DockIcon({ nom }: { nom: DockIconName }) {
  return (
    <svg className="icone" viewBox="0 0 16 16" width={20} height={20} aria-hidden="true" focusable="false">
      {DRAWINGS[nom]}
    </svg>
  );
}
