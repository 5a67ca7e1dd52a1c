// What a grid's height units say: metres by a factor, or not a length at all.

const LENGTHS: Record<string, number> = {
  m: 1, meter: 1, meters: 1, metre: 1, metres: 1,
  km: 1000, kilometer: 1000, kilometers: 1000, kilometre: 1000, kilometres: 1000,
  ft: 0.3048, foot: 0.3048, feet: 0.3048,
};

// rates, areas, temperatures, salinities, pressures, times, masses, angles, ratios
const NOT_A_LENGTH =
  /^(deg(ree)?s?[ _]?(c|f|k|celsius|fahrenheit|kelvin)|celsius|fahrenheit|kelvin|k|psu|pss(-?78)?|ppt|ppm|permil|%|percent|1|pa|hpa|kpa|dbar|decibar|bar|mbar|s|sec|seconds?|hours?|days?|kg\b.*|g\/.*|mg\b.*|mol\b.*|w\b.*|(c|k)?m\s*(\/|s-1|s\^-1|s\*\*-1).*|(c|k)?m\s*(\*\*|\^)?\s*[23]|deg(ree)?s?(_(north|east))?|radians?)$/;

/** Metres per unit, or null when the units are recognised as something other than a length. */
export function metresPerUnit(units: string | undefined): number | null {
  const u = (units ?? '').trim().toLowerCase();
  if (u === '') return 1;
  if (NOT_A_LENGTH.test(u)) return null;
  // descriptive forms such as "m above MSL" or "meters_below_sea_level" name the unit first
  const first = u.split(/[\s_]+/)[0];
  return LENGTHS[first] ?? 1;
}
