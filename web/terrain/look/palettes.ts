export type PaletteId =
  | 'deep'
  | 'classic'
  | 'bathymetry'
  | 'earth'
  | 'viridis'
  | 'plasma'
  | 'temperature'
  | 'freesurface-blue';

export const TERRAIN_PALETTES: readonly { id: PaletteId; label: string }[] = [
  { id: 'deep', label: 'Deep' },
  { id: 'classic', label: 'Classic (blue-green-yellow-red)' },
  { id: 'bathymetry', label: 'Bathymetry' },
  { id: 'earth', label: 'Earth' },
  { id: 'viridis', label: 'Viridis' },
  { id: 'plasma', label: 'Plasma' },
  { id: 'temperature', label: 'Temperature' },
  { id: 'freesurface-blue', label: 'Ocean Blue' },
];

export const PALETTE_SWATCHES: Readonly<Record<PaletteId, readonly string[]>> = {
  deep: ['#1f2a4a', '#2f5e8f', '#3f9aa6', '#8ccfa8', '#e9f2c4'],
  classic: ['#1b3a8f', '#2e8f6e', '#d4c15a', '#b5622c', '#7a2a1e'],
  bathymetry: ['#04143c', '#0b3f7a', '#1f76b4', '#71b7d8', '#cfe7f2'],
  earth: ['#2c4a1e', '#6b8f3a', '#cbbf7a', '#9a6b3f', '#f2f2f2'],
  viridis: ['#440154', '#31688e', '#35b779', '#fde725'],
  plasma: ['#0d0887', '#9c179e', '#ed7953', '#f0f921'],
  temperature: ['#2b64c8', '#7fc6e8', '#f2e394', '#e88a3c', '#c1272d'],
  'freesurface-blue': ['#061a3a', '#12467f', '#2f86c4', '#8fc9e8'],
};

export const isPaletteId = (id: unknown): id is PaletteId => TERRAIN_PALETTES.some((p) => p.id === id);

/** The CSS gradient of a palette's swatch; an unknown id is grey. */
export function paletteSwatchGradient(id: string): string {
  const stops = isPaletteId(id) ? PALETTE_SWATCHES[id] : ['#444', '#ccc'];
  return `linear-gradient(90deg, ${stops.join(', ')})`;
}

/** The label without its parenthesised tail: "Classic". */
export function paletteShortLabel(id: string): string {
  const label = TERRAIN_PALETTES.find((p) => p.id === id)?.label ?? id;
  return label.replace(/\s*\(.*\)\s*$/, '');
}
