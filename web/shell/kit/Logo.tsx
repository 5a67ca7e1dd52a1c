import './logo.css';
// Seven square block letters on a 1646 x 164 box: four in the text colour,
// three in the brand orange.
type Outline = readonly (readonly [number, number])[];

const LETTER_W = 200;
const PITCH = 241;
const H = 164;

const LETTERS: Record<string, Outline[]> = {
  V: [[[0, 0], [40, 0], [100, 124], [160, 0], [200, 0], [120, H], [80, H]]],
  E: [[[0, 0], [200, 0], [200, 36], [36, 36], [36, 64], [170, 64], [170, 100], [36, 100], [36, 128], [200, 128], [200, H], [0, H]]],
  L: [[[0, 0], [36, 0], [36, 128], [200, 128], [200, H], [0, H]]],
  M: [[[0, H], [0, 0], [48, 0], [100, 84], [152, 0], [200, 0], [200, H], [164, H], [164, 64], [112, 124], [88, 124], [36, 64], [36, H]]],
  O: [
    [[0, 0], [200, 0], [200, H], [0, H]],
    [[36, 36], [164, 36], [164, 128], [36, 128]],
  ],
  R: [
    [[0, 0], [200, 0], [200, 100], [152, 100], [200, H], [156, H], [108, 100], [36, 100], [36, H], [0, H]],
    [[36, 36], [164, 36], [164, 64], [36, 64]],
  ],
  A: [
    [[0, H], [64, 0], [136, 0], [200, H], [162, H], [147, 122], [53, 122], [38, H]],
    [[82, 36], [118, 36], [137, 88], [63, 88]],
  ],
};

function lettersPath(word: string, first: number): string {
  return [...word]
    .map((letter, i) =>
      LETTERS[letter]
        .map((outline) => `M${outline.map(([x, y]) => `${x + (first + i) * PITCH} ${y}`).join('L')}Z`)
        .join(''),
    )
    .join('');
}

const INK = lettersPath('VELM', 0);
const ORANGE = lettersPath('ORA', 4);
export const LOGO_WIDTH = 6 * PITCH + LETTER_W;

export interface LogoProps {
  hauteur: number;
  nom?: string;
  className?: string;
}

export function Logo({ hauteur, nom = 'Velmora', className }: LogoProps) {
  return (
    <svg
      className={className ? `logo-velmora ${className}` : 'logo-velmora'}
      viewBox={`0 0 ${LOGO_WIDTH} ${H}`}
      height={hauteur}
      width={(hauteur * LOGO_WIDTH) / H}
      role="img"
      aria-label={nom}
    >
      <path fillRule="evenodd" fill="currentColor" d={INK} />
      <path fillRule="evenodd" fill="var(--orange-marque)" d={ORANGE} />
    </svg>
  );
}
