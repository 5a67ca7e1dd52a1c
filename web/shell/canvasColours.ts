import { currentTheme, type ThemeName } from './theme/theme';

// Canvases cannot read custom properties; grey shares the dark canvas colours.
const light = (theme: ThemeName) => theme === 'light';

export function canvasInk(theme: ThemeName = currentTheme()): string {
  return light(theme) ? '#101015' : '#f2f2f5';
}

export function canvasHalo(theme: ThemeName = currentTheme()): string {
  return light(theme) ? 'rgba(255, 255, 255, 0.9)' : 'rgba(0, 0, 0, 0.85)';
}

export function canvasPlate(theme: ThemeName = currentTheme()): string {
  return light(theme) ? 'rgba(255, 255, 255, 0.92)' : 'rgba(6, 6, 10, 0.86)';
}

export function canvasLine(theme: ThemeName = currentTheme()): string {
  return canvasInk(theme);
}
